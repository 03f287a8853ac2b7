// morvane-cases run as a process, as a script runs it: its exit status and both outputs.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Precondition: MORVANE_CASES_PATH names the built tool.
inline Run tool(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(MORVANE_CASES_PATH), args);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
