// The application object's services over QCoreApplication.
#include "toolkit/application.h"

#include "toolkit/dialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace toolkit {

namespace {
// Returned by reference so the setter and ExeName share one string; while it is empty, no override
// applies.
QString& exeOverride()
{
    static QString path;
    return path;
}
SleepHook& sleepOverride()
{
    static SleepHook hook;
    return hook;
}
} // namespace

void PrepareApplication()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

QString ExeName()
{
    if (!exeOverride().isEmpty())
        return exeOverride();
    return QCoreApplication::applicationFilePath();
}

void SetExeNameForTesting(const QString& path)
{
    exeOverride() = path;
}

QString TitleFromExeName(const QString& exePath)
{
    QString name = QFileInfo(exePath).fileName();
    // The first full stop counts, not the last, so "MORVANE.2.EXE" is cut to "MORVANE".
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    // A name that starts with a full stop, or a path without a file name, leaves nothing to
    // capitalise.
    if (name.isEmpty())
        return name;
    // The first letter keeps its case: "MORVANE" gives "Morvane", but "mORVANE" gives "morvane".
    return name.left(1) + name.mid(1).toLower();
}

QString ApplicationTitle()
{
    return TitleFromExeName(ExeName());
}

void ProcessMessages()
{
    // Event handlers can run inside this call, so callers must expect their state to have changed
    // on return.
    QCoreApplication::processEvents();
}

void Sleep(int milliseconds)
{
    if (sleepOverride())
        sleepOverride()(milliseconds);
    else
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void SetSleepForTesting(SleepHook hook)
{
    sleepOverride() = std::move(hook);
}

void HandleException(const std::exception& failure)
{
    ShowError(QString::fromUtf8(failure.what()));
}

} // namespace toolkit
