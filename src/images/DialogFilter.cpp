/*
 * Turns a "Description|patterns|..." filter string into Qt name filters, one per pair.
 */
#include "images/DialogFilter.h"

namespace vantor {

QStringList DialogNameFilters(std::string_view filter)
{
    const QStringList parts = QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())).split('|');
    QStringList result;
    // A trailing description without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        const QString shown = "(" + patterns.simplified() + ")";
        // "Files (*.wpx)|*.wpx" is kept as it is.
        result << (parts[i].endsWith(shown) ? parts[i] : parts[i] + " " + shown);
    }
    return result;
}

} // namespace vantor
