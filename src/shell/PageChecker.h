#pragma once
// The page check in the main window: before the page goes out (the Send screen asks when the
// flashing page is clicked) and from the File menu's "Check the Page" at any time. It checks the
// open page with the style it is shown in, takes the user to a finding's block on the Build
// screen, puts a colour fix into the style, and prepares a picture in the site folder.

#include "publish/PageCheckFlow.h"

#include <QObject>

class QAction;

namespace vantor {

class TfrmMain;

class PageChecker : public QObject, private PageCheckHost {
    Q_OBJECT
public:
    // Puts "Check the Page" into `window`'s File menu.
    explicit PageChecker(TfrmMain& window);

    // The check before sending; true when the upload is to go on.
    bool BeforeSending();
    // The menu command: the list without "Send anyway", or that there is nothing to fix.
    void CheckNow();

    QAction* MenuCommand() const { return mnuCheckPage_; }

private:
    std::vector<PageFinding> CheckThePage() override;
    void GoToBlock(const PageFinding& finding) override;
    bool FixColour(const PageFinding& finding) override;
    bool PreparePicture(const PageFinding& finding) override;
    void FollowPictureSize(const std::string& picture, int oldWidth, int oldHeight, int newWidth, int newHeight);
    void WriteHtmlFile();
    void Update();

    TfrmMain& window_;
    QAction* mnuCheckPage_;
};

} // namespace vantor
