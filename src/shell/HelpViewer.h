#pragma once
// The program's help: a help window (contents, back, forward, links between topics; Escape
// closes it) and a small pop-up near the mouse for "What's This?". Both show the topic pages of
// the program folder's "Help" folder through the HTML viewer control. A topic without a page
// shows the contents with a one-line note, never an error box.

#include <QDialog>
#include <QFrame>
#include <QPoint>
#include <QString>

#include <string>
#include <vector>

class QLabel;
class QToolButton;

namespace vantor {

class THTMLViewer;

// The full help window.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(std::string helpFolder, QWidget* parent = nullptr);

    void ShowTopic(int topic);
    void ShowContents();

    // The page on show, and the note above it (empty when hidden).
    QString CurrentPage() const;
    QString Note() const;
    THTMLViewer& Viewer() { return *ctlHelp_; }
    bool CanGoBack() const { return position_ > 0; }
    bool CanGoForward() const { return position_ + 1 < static_cast<int>(history_.size()); }
    void GoBack();
    void GoForward();

private:
    // Shows a page and, unless it comes from the history, adds it to the history.
    void Navigate(const QString& file, const QString& anchor, bool record);
    bool LinkClicked(const QString& url);
    void UpdateButtons();

    std::string helpFolder_;
    THTMLViewer* ctlHelp_ = nullptr;
    QLabel* lblNote_ = nullptr;
    QToolButton* btnContents_ = nullptr;
    QToolButton* btnBack_ = nullptr;
    QToolButton* btnForward_ = nullptr;
    std::vector<QString> history_;
    int position_ = -1;
};

// The small pop-up of "What's This?": the topic's page in a frame near the mouse; a click
// outside or Escape closes it.
class HelpPopup : public QFrame {
    Q_OBJECT
public:
    explicit HelpPopup(std::string helpFolder, QWidget* parent = nullptr);

    void ShowTopic(int topic, QPoint globalPos);
    QString CurrentPage() const;
    QString Note() const;
    THTMLViewer& Viewer() { return *ctlHelp_; }

private:
    std::string helpFolder_;
    THTMLViewer* ctlHelp_ = nullptr;
    QLabel* lblNote_ = nullptr;
};

// The help of the whole program: one window and one pop-up, made when first needed.
class HelpViewer {
public:
    HelpViewer(std::string helpFolder, QWidget* owner);
    ~HelpViewer();
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    void ShowTopic(int topic);                 // the full window at a topic
    void ShowContents();                       // the full window at the contents
    void ShowPopup(int topic, QPoint globalPos); // the pop-up near a screen position

    // Null until first shown.
    HelpWindow* Window() const { return window_; }
    HelpPopup* Popup() const { return popup_; }

private:
    HelpWindow& EnsureWindow();
    std::string helpFolder_;
    QWidget* owner_;
    HelpWindow* window_ = nullptr;
    HelpPopup* popup_ = nullptr;
};

} // namespace vantor
