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

// The process run to its end; status -1 when it did not end within a minute, or crashed.
inline Run Finished(QProcess& process)
{
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Precondition: MORVANE_CASES_PATH names the built tool.
inline Run tool(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(MORVANE_CASES_PATH), args);
    return Finished(process);
}
