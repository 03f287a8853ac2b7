// A process that a test ran to its end, as a script sees it: the exit status and both outputs.
#pragma once

#include <QProcess>
#include <QString>

struct ToolRun
{
    int status = -1; // -1: it did not finish within a minute, or it crashed
    QString out;
    QString err;
};

inline ToolRun Finished(QProcess& process)
{
    ToolRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
