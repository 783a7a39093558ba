/*
 * Runs the page check on a page document and turns its findings into output. CheckDocument looks
 * for the page's pictures in the HTMLFiles folder inside the program folder. PrintFindings writes
 * one line per finding to a stream, and FindingsJson builds an indented JSON object with error and
 * warning totals; both only read the list.
 */
#include "app/CheckCommand.h"

#include "core/Colours.h"
#include "core/Paths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <ostream>

namespace vantor {

std::vector<PageFinding> CheckDocument(const Page& page, const TStyleChunk* style, const std::string& programFolder)
{
    return CheckPage(page, CheckOptionsFor(style, JoinPath(programFolder, "HTMLFiles")));
}

void PrintFindings(const std::vector<PageFinding>& findings, std::ostream& out)
{
    for (const PageFinding& finding : findings) out << FindingLevelWord(finding.Level) << ": " << finding.Text << "\n";
}

std::string FindingsJson(const std::vector<PageFinding>& findings)
{
    QJsonArray list;
    int errors = 0, warnings = 0;
    for (const PageFinding& finding : findings) {
        // Each comparison adds 1 when the level matches; notes count toward neither total.
        errors += finding.Level == FindingLevel::Error;
        warnings += finding.Level == FindingLevel::Warning;
        QJsonObject item;
        item["level"] = QString::fromStdString(FindingLevelWord(finding.Level)).toLower();
        item["rule"] = QString::fromStdString(finding.Rule);
        // Block numbers are stored from 0 and shown from 1; a negative number means no block, so
        // it becomes JSON null.
        item["block"] = finding.Block >= 0 ? QJsonValue(finding.Block + 1) : QJsonValue();
        item["text"] = QString::fromStdString(finding.Text);
        if (finding.Action == FindingAction::FixColour)
            item["suggested"] = QStringLiteral("#") + QString::fromStdString(ColourToHTML(finding.Suggested));
        list.append(item);
    }
    QJsonObject root;
    root["errors"] = errors;
    root["warnings"] = warnings;
    root["findings"] = list;
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace vantor
