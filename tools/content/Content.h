#pragma once
// Pieces of the shipped-content generator.

#include "styles/StyleList.h"

#include <string>

namespace content {

// Paints the background tiles into `backgrndFolder` and returns the styles that use them.
vantor::StyleList MakeBackgrounds(const std::string& backgrndFolder);

// Writes the page templates into `templateFolder`; `graphicsFolder` receives their pictures.
// `thumbnail` renders a document's page and gives its BMP bytes (empty when it cannot).
void MakeTemplates(const std::string& templateFolder, const std::string& graphicsFolder,
                   const std::string& htmlFolder, const vantor::StyleList& styles);

} // namespace content
