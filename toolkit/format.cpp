// The two placeholders the program's messages use.
#include "toolkit/format.h"

namespace toolkit {

// Copies the format in one pass and puts the next argument in place of each "%d" or "%s"; inserted
// text is not scanned again.
QString Format(const QString& format, const QVariantList& args)
{
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A "%" at the very end is plain text, which also keeps the read of the following
        // character in range.
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const QChar kind = format.at(++i);
        if (kind == QLatin1Char('%')) {
            out += kind;
        } else if ((kind == QLatin1Char('d') || kind == QLatin1Char('s')) && next < args.size()) {
            const QVariant& arg = args.at(next++);
            out += kind == QLatin1Char('d') ? QString::number(arg.toLongLong()) : arg.toString();
        } else {
            // An unknown letter or a missing argument leaves the pair as written: "%d of %d" with
            // only 3 gives "3 of %d".
            out += c;
            out += kind;
        }
    }
    return out;
}

} // namespace toolkit
