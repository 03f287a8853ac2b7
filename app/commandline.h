// The program's command line: --help and --version print and end the run, --cases FILE names
// the case file for the whole run; any other argument is refused.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLine
{
    enum class Action
    {
        Run,
        Help,
        Version,
        Refuse, // `error` says why; the program ends with status 2
    };
    Action action = Action::Run;
    QString caseFile; // as given after --cases; empty without it
    QString error;
};

// `arguments` without the program's own name.
CommandLine ParseCommandLine(const QStringList& arguments);

QString HelpText();
QString VersionText();
