#pragma once
// The rules of the server wizard (TfrmServerWizard), without the window: the working list, the
// mode, the pages and their moves, the fields of the server being edited, the URL rule and the
// save question. The window shows what this class says and feeds it the user's clicks and edits.

#include "publish/WWWServer.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

class UserDialogs;

// The ISP entry "GeoCities" is recognised by its name in lower case.
bool IsGeoCitiesName(std::string_view name);

// The host of a transfer address as a web address names it: without a "ftp://", "ftps://" or
// "sftp://" in front, without the transfer port, an IPv6 address in brackets.
std::string WebHostOf(std::string_view address);
// A server's web address. No profile ("Common"): "http://" + WebHostOf(address) + "/~" + login + "/".
// GeoCities: the profile's pattern with "%neighbourhood%" replaced by `directoryText` and then
// "%geonumber%" by `urlText`. Any other profile: the pattern with "%login%" replaced by `login`.
// Placeholders are found in any letter case.
std::string BuildURL(const ISPDetails* profile, std::string_view address, std::string_view login,
                     std::string_view directoryText, std::string_view urlText);

enum class ServerWizardMode { Add = 0, Modify = 1, Delete = 2 };
// tab1 (welcome), tabISP (provider), tab2 (details), tab3 (advanced), tab4 (server list), and
// for a git server tabGit (its details) and tabGitMore (its advanced page).
enum class ServerWizardPage { Welcome = 0, Isp = 1, Details = 2, Advanced = 3, ServerList = 4, GitDetails = 5, GitAdvanced = 6 };
// A git server's login, folder in the repository and web address are the Login, Directory and
// URL boxes of its own pages.
enum class WizardBox { Name, Address, Login, Password, Directory, URL, Repository, Branch, Token, SshKey, AuthorName, AuthorEmail };

// What the window shows besides the boxes: visibility and enabled states and label texts.
struct WizardControls {
    bool backEnabled = false;
    bool nextVisible = true;
    bool finishVisible = false;
    bool deleteVisible = false; // butDelete
    bool lblModify = false, lblDelete = false, lblModDesc = false, lblDelDesc = false;
    bool addressReadOnly = false;
    bool loginEnabled = true;     // lblLogin, lblPassword, txtLogin, txtPassword
    bool advancedEnabled = true;  // grpAdvanced and its four controls
    bool geoCitiesLabels = false; // texts 623-626 in place of 609, 608, 612, 613
    bool focusName = false;       // put the keyboard focus into txtName (reset by the window)
};

// The boxes of the detail and advanced pages.
struct WizardBoxes {
    std::string name, address, login, password, directory, url;
    bool flat = false; // chkDir
    ConnectionType connection = ConnectionType::Automatic; // cmbConnection; Git: chkGit
    std::string fingerprint; // the trusted key shown under it (a certificate's own fingerprint); empty: none
    // A git server's own boxes, and the commits' author (settings of the program, not of a server).
    std::string repository, branch, token, sshKey, authorName, authorEmail;
};

// CheckFields' answer for a git repository's address that cannot be used (no string-table text).
inline constexpr int kBadRepositoryText = -1;
inline constexpr const char* kBadRepositoryMessage =
    "Please enter the address of your repository as its web page shows it for cloning (https://... or git@...).";

class ServerWizardRules {
public:
    ServerWizardRules(const TServerList& serverList, const TISPProfileList& profiles);

    TServerList Working; // the working list
    ServerWizardMode Mode = ServerWizardMode::Add;
    ServerWizardPage Page = ServerWizardPage::Welcome;
    int IspEntry = 0;         // the entry chosen in cmbServerType: 0 "Common", k > 0 profile k - 1
    int SelectedProfile = -1; // set when Next leaves the ISP page with a profile chosen
    bool ListChanged = false;
    bool AdvancedVisited = false;
    WizardControls Controls;
    WizardBoxes Boxes;
    int ListSelection = -1; // the selected entry of lstServers

    // The record the pages edit: a new record, or one of the working list.
    tWWWServerType& Current();
    const tWWWServerType& Current() const;
    bool CurrentIsNew() const { return currentIndex_ < 0; }

    // lstServers: the name of every working record whose name is not empty, in order.
    std::vector<std::string> ListNames() const;
    // cmbServerType: "Common" (given) and every profile's name.
    std::vector<std::string> IspEntries(const std::string& common) const;
    // The profile of the chosen entry; null for "Common".
    const ISPDetails* ChosenProfile() const;
    bool ChosenIsGeoCities() const;       // the entry's name in lower case is "geocities"
    bool ChosenIsGeoCitiesExactly() const; // the entry is exactly "GeoCities" (the labels)

    // Handlers.
    void SetMode(ServerWizardMode mode);
    void Next();
    void Back();
    // Advanced: 0 when the page was shown, else the text of the CheckFields message.
    int Advanced();
    void ChooseIsp(int entry);
    // A box edited by the user (or filled by the program outside loading).
    void EditBox(WizardBox box, const std::string& text);
    void EditFlat(bool flat);
    // The connection type chosen. A trusted key belongs to one type and one address: changing
    // either removes the trust, and the next connection asks again.
    void EditConnection(ConnectionType type);
    // "Remove the trust": the next connection shows the server's key and asks again.
    void RemoveTrust();
    bool HasTrust() const { return !Boxes.fingerprint.empty(); }
    // "Test the connection": the record as Finish would store it; what the test settled (the
    // type Automatic found, a key the user trusted) comes back through LearnFromTest.
    tWWWServerType ServerToTest() const;
    void LearnFromTest(const tWWWServerType& tested);
    // chkGit on the ISP page: the server publishes to a git host.
    void UseGit(bool git);
    bool IsGit() const { return Boxes.connection == ConnectionType::Git; }
    // Advanced on the git details page: 0 when the page was shown, else CheckFields' text.
    int GitAdvanced();
    // The host's private e-mail address for the commits, when the host is known; empty else.
    std::string SuggestedEmail() const;
    bool AuthorChanged = false; // the author boxes were edited: Yes at Finish stores them
    void SelectServer(int listIndex);
    void MoveUp();
    void MoveDown();
    void Delete();
    // 0 when the details are complete, else the text of the first failure (620, 621, 622).
    int CheckFields() const;
    std::string BuildURL() const;
    // Finish, step 1 (add mode: the URL, FinishGeoCities, the record appended once).
    void FinishAdd();
    // Whether Finish asks the save question (the list changed).
    bool AskForSave() const { return ListChanged; }
    // The working list into `serverList` and the settings; a settings file that cannot be
    // written is reported through `dialogs`.
    void WriteServerInfo(TServerList& serverList, TVantorReg& reg, UserDialogs& dialogs);

private:
    void ClearServer();
    void ClearFields();
    void ShowFinish();
    void SetBox(WizardBox box, const std::string& text, bool loading);
    void SetFlat(bool flat, bool loading);
    void SetConnection(ConnectionType type, bool loading);
    void SetTrust(const std::string& fingerprint, const std::string& certificate, bool loading);
    void SetGitBox(WizardBox box, const std::string& text, bool loading);
    void ShowMyDetails();
    void ShowGitDetails();
    // The git details page, filled from the server, with the focus on its name.
    void OpenGitDetails();
    // The branch, web address and e-mail suggested for the repository and login, each put in its
    // box while the user has not typed another.
    void Suggest();
    int WorkingIndexOfListEntry(int listIndex) const;
    void MoveListed(int from, int to);

    const TISPProfileList& profiles_;
    tWWWServerType newServer_;
    int currentIndex_ = -1; // index into Working, or -1 for newServer_
    bool appended_ = false;
    std::string suggestedBranch_, suggestedUrl_, suggestedEmail_;
};

} // namespace vantor
