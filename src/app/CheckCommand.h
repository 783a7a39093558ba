#pragma once
// vantor-page check: the page check of a page document, as a list on standard output or as JSON.

#include "document/PageDocument.h"
#include "publish/PageCheck.h"

#include <iosfwd>
#include <string>

namespace vantor {

// The findings for the page with the style `style` (null: none), its pictures looked up in the
// program folder's site folder.
std::vector<PageFinding> CheckDocument(const Page& page, const TStyleChunk* style, const std::string& programFolder);

// One line a finding: "Error: ...", "Warning: ...", "Note: ...".
void PrintFindings(const std::vector<PageFinding>& findings, std::ostream& out);
// {"errors": N, "warnings": N, "findings": [{"level", "rule", "block" (1-based, or null), "text",
// "suggested" (for a colour)}]}
std::string FindingsJson(const std::vector<PageFinding>& findings);

} // namespace vantor
