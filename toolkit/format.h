// Format: fills "%d" with integers and "%s" with texts, in order; "%%" is a percent sign.
#pragma once

#include <QString>
#include <QVariant>

namespace toolkit {

QString Format(const QString& format, const QVariantList& args);

} // namespace toolkit
