// The case that the case file's fuzzers load from a list: "Default", as the start-up loads it,
// or a listed case that the input's last byte picks.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

inline QString PickedCase(const QStringList& names, const std::uint8_t* data, std::size_t size)
{
    const unsigned last = size > 0 ? data[size - 1] : 0;
    if (names.isEmpty() || last % 4 == 0)
        return QStringLiteral("Default");
    return names.at(qsizetype(last / 4 % unsigned(names.size())));
}
