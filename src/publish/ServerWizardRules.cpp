/*
 * Carries the server wizard's state and page logic apart from its widgets. All edits go to
 * Working, a copy of the server list. The current record is either an entry of Working or a new
 * record held outside it until FinishAdd appends it. Each box's text is kept in Boxes and, unless
 * it is only being loaded for display, is also written into the current record with ListChanged
 * raised. Next and Back move between pages by Mode and set the Controls flags the dialog shows; a
 * git connection replaces the details and advanced pages with git pages. WriteServerInfo copies
 * Working back to the caller's list, saves it and stores the git author.
 */
#include "publish/ServerWizardRules.h"

#include "publish/FtpClient.h"
#include "publish/GitAddress.h"
#include "publish/GitUploadSession.h"

#include "core/Files.h"
#include "core/Paths.h"
#include "core/Strings.h"
#include "core/UserDialogs.h"
#include "core/uRegistry.h"

namespace vantor {

bool IsGeoCitiesName(std::string_view name)
{
    // Compared in any letter case, unlike ChosenIsGeoCitiesExactly.
    return LowerCase(name) == "geocities";
}

std::string WebHostOf(std::string_view address)
{
    // An address that does not parse as an FTP address is used as the host unchanged. An IPv6
    // host, recognised by its colon, is put in brackets as a URL needs.
    const std::optional<FtpHostPort> hostPort = ParseFtpAddress(address);
    if (!hostPort) return std::string(address);
    if (hostPort->host.find(':') != std::string::npos) return "[" + hostPort->host + "]";
    return hostPort->host;
}

std::string BuildURL(const ISPDetails* profile, std::string_view address, std::string_view login,
                     std::string_view directoryText, std::string_view urlText)
{
    if (!profile) {
        std::string url = "http://";
        url.append(WebHostOf(address));
        url.append("/~");
        url.append(login);
        url.push_back('/');
        return url;
    }
    // A GeoCities-named profile fills its URL pattern from the directory and URL boxes; any other
    // profile substitutes only the login.
    if (IsGeoCitiesName(profile->Name))
        return ReplaceAllNoCase(ReplaceAllNoCase(profile->URL, "%neighbourhood%", directoryText), "%geonumber%",
                                urlText);
    return ReplaceAllNoCase(profile->URL, "%login%", login);
}

} // namespace vantor

namespace vantor {

ServerWizardRules::ServerWizardRules(const TServerList& serverList, const TISPProfileList& profiles)
    : Working(serverList), profiles_(profiles)
{
    // The commits' author is asked once and kept in the settings for every git server.
    const GitAuthor author = GitAuthorSettings();
    Boxes.authorName = author.name;
    Boxes.authorEmail = author.email;
}

tWWWServerType& ServerWizardRules::Current()
{
    // A negative index stands for the new record, which lives outside Working until FinishAdd
    // appends it; any other index must lie within Working.
    return currentIndex_ < 0 ? newServer_ : Working[static_cast<size_t>(currentIndex_)];
}

const tWWWServerType& ServerWizardRules::Current() const
{
    return currentIndex_ < 0 ? newServer_ : Working[static_cast<size_t>(currentIndex_)];
}

std::vector<std::string> ServerWizardRules::ListNames() const
{
    std::vector<std::string> names;
    // Nameless records are left out here, so list positions can differ from Working indexes;
    // WorkingIndexOfListEntry maps one to the other.
    for (const tWWWServerType& server : Working)
        if (!server.Name.empty()) names.push_back(server.Name);
    return names;
}

std::vector<std::string> ServerWizardRules::IspEntries(const std::string& common) const
{
    // Entry 0 is the common, profile-less choice and entry n stands for profile n - 1;
    // ChosenProfile relies on this layout.
    std::vector<std::string> entries{common};
    for (const ISPDetails& profile : profiles_) entries.push_back(profile.Name);
    return entries;
}

const ISPDetails* ServerWizardRules::ChosenProfile() const
{
    // An IspEntry of 0 or less, or one past the last profile, means no profile.
    if (IspEntry <= 0 || IspEntry > static_cast<int>(profiles_.size())) return nullptr;
    return &profiles_[static_cast<size_t>(IspEntry - 1)];
}

bool ServerWizardRules::ChosenIsGeoCities() const
{
    const ISPDetails* profile = ChosenProfile();
    return profile && IsGeoCitiesName(profile->Name);
}

bool ServerWizardRules::ChosenIsGeoCitiesExactly() const
{
    const ISPDetails* profile = ChosenProfile();
    // Exact letter case; Next uses this to decide the details page's labels.
    return profile && profile->Name == "GeoCities";
}

void ServerWizardRules::SetMode(ServerWizardMode mode)
{
    Mode = mode;
}

void ServerWizardRules::SetBox(WizardBox box, const std::string& text, bool loading)
{
    // The git boxes are handled apart because they write other record fields and can start
    // suggestions.
    switch (box) {
    case WizardBox::Repository:
    case WizardBox::Branch:
    case WizardBox::Token:
    case WizardBox::SshKey:
    case WizardBox::AuthorName:
    case WizardBox::AuthorEmail: SetGitBox(box, text, loading); return;
    default: break;
    }
    switch (box) {
    case WizardBox::Name: Boxes.name = text; break;
    case WizardBox::Address: Boxes.address = text; break;
    case WizardBox::Login: Boxes.login = text; break;
    case WizardBox::Password: Boxes.password = text; break;
    case WizardBox::Directory: Boxes.directory = text; break;
    case WizardBox::URL: Boxes.url = text; break;
    default: break;
    }
    // Loading shows a record's values without editing it: the box text changes, but the record and
    // ListChanged do not.
    if (loading) return;
    tWWWServerType& server = Current();
    switch (box) {
    case WizardBox::Name: server.Name = text; break;
    case WizardBox::Address:
        // A new address clears the trusted fingerprint and certificate, which were learnt for the
        // old host.
        if (server.Address != text) SetTrust("", "", false);
        server.Address = text;
        break;
    case WizardBox::Login:
        server.UserName = text;
        // For git the login feeds the suggested web address and e-mail, so these are offered anew.
        if (IsGit()) Suggest();
        break;
    case WizardBox::Password: server.Password = text; break;
    // A non-git GeoCities profile keeps these two boxes in ExtendedA and ExtendedB, because
    // FinishAdd sets Directory from the profile and builds URL from them.
    case WizardBox::Directory: (ChosenIsGeoCities() && !IsGit() ? server.ExtendedA : server.Directory) = text; break;
    case WizardBox::URL: (ChosenIsGeoCities() && !IsGit() ? server.ExtendedB : server.URL) = text; break;
    default: break;
    }
    ListChanged = true;
}

void ServerWizardRules::SetGitBox(WizardBox box, const std::string& text, bool loading)
{
    tWWWServerType& server = Current();
    switch (box) {
    case WizardBox::Repository:
        Boxes.repository = text;
        // While loading, only the box is set: no trust is cleared and no suggestion runs.
        if (loading) return;
        if (server.Repository != text) SetTrust("", "", false); // a trusted key belongs to one host
        server.Repository = text;
        Suggest();
        break;
    case WizardBox::Branch:
        Boxes.branch = text;
        if (!loading) server.Branch = text;
        break;
    case WizardBox::Token:
        Boxes.token = text;
        if (!loading) server.Token = text;
        break;
    case WizardBox::SshKey:
        Boxes.sshKey = text;
        if (!loading) server.SshKey = text;
        break;
    case WizardBox::AuthorName:
    case WizardBox::AuthorEmail:
        (box == WizardBox::AuthorName ? Boxes.authorName : Boxes.authorEmail) = text;
        // The author is not a server field. WriteServerInfo stores it in the settings when this
        // flag is set.
        if (!loading) AuthorChanged = true;
        break;
    // A box that is not a git box returns without marking the list changed.
    default: return;
    }
    if (!loading) ListChanged = true;
}

void ServerWizardRules::Suggest()
{
    // Without a repository address that parses, the branch and URL suggestions are empty.
    const std::optional<GitAddress> address = ParseGitAddress(Boxes.repository);
    const std::string branch = address ? SuggestedBranch(address->host, address->path) : std::string();
    const std::string url = address ? SuggestedWebAddress(*address, Boxes.login) : std::string();
    const std::string email = SuggestedEmail();
    // A box is overwritten only while it is empty or still holds the last suggestion, so text the
    // user typed survives. E.g. a branch box holding suggestion "x" follows a new suggestion "y",
    // but a typed "z" stays. The new suggestion is remembered either way. None of the offered
    // boxes calls Suggest again.
    const auto offer = [this](WizardBox box, const std::string& current, std::string& last, const std::string& fresh) {
        if (current.empty() || current == last) SetBox(box, fresh, false);
        last = fresh;
    };
    offer(WizardBox::Branch, Boxes.branch, suggestedBranch_, branch);
    offer(WizardBox::URL, Boxes.url, suggestedUrl_, url);
    offer(WizardBox::AuthorEmail, Boxes.authorEmail, suggestedEmail_, email);
}

std::string ServerWizardRules::SuggestedEmail() const
{
    const std::optional<GitAddress> address = ParseGitAddress(Boxes.repository);
    if (!address) return {};
    // The owner in the address is the account on the host when no login is given (SSH).
    std::string login = Boxes.login;
    if (login.empty()) {
        std::string_view path = address->path;
        while (!path.empty() && path.front() == '/') path.remove_prefix(1);
        if (path.find('/') != std::string_view::npos) login = std::string(path.substr(0, path.find('/')));
    }
    return SuggestedNoReplyAddress(address->host, login);
}

void ServerWizardRules::UseGit(bool git)
{
    // Asking for the kind already in use does nothing, so the directory is left alone.
    if (git == IsGit()) return;
    // Leaving git goes back to Automatic, not to whatever type the record had before.
    SetConnection(git ? ConnectionType::Git : ConnectionType::Automatic, false);
    // A new server's web folder "public_html" means nothing in a repository: its top is the
    // usual place of a published branch's page.
    if (Mode == ServerWizardMode::Add && CurrentIsNew())
        SetBox(WizardBox::Directory, git ? (Current().Directory == "public_html" ? "" : Current().Directory)
                                         : (Current().Directory.empty() ? "public_html" : Current().Directory),
               false);
}

int ServerWizardRules::GitAdvanced()
{
    // Uses the same checks as Advanced; a non-zero result names the missing box and the page does
    // not change.
    if (const int problem = CheckFields()) return problem;
    Page = ServerWizardPage::GitAdvanced;
    AdvancedVisited = true;
    return 0;
}

void ServerWizardRules::ShowGitDetails()
{
    // Every call below loads (true), so the record and ListChanged stay as they were.
    const tWWWServerType server = Current();
    SetBox(WizardBox::Name, server.Name, true);
    SetBox(WizardBox::Login, server.UserName, true);
    SetBox(WizardBox::Directory, server.Directory, true);
    SetBox(WizardBox::URL, server.URL, true);
    SetFlat(server.FlatDir, true);
    SetGitBox(WizardBox::Repository, server.Repository, true);
    SetGitBox(WizardBox::Branch, server.Branch, true);
    SetGitBox(WizardBox::Token, server.Token, true);
    SetGitBox(WizardBox::SshKey, server.SshKey, true);
    // The remembered suggestions become what this record would suggest, so a stored value equal to
    // its suggestion keeps following later edits.
    const std::optional<GitAddress> address = ParseGitAddress(server.Repository);
    suggestedBranch_ = address ? SuggestedBranch(address->host, address->path) : std::string();
    suggestedUrl_ = address ? SuggestedWebAddress(*address, server.UserName) : std::string();
    suggestedEmail_ = SuggestedEmail();
}

void ServerWizardRules::SetFlat(bool flat, bool loading)
{
    Boxes.flat = flat;
    if (loading) return;
    Current().FlatDir = flat;
    ListChanged = true;
}

void ServerWizardRules::SetConnection(ConnectionType type, bool loading)
{
    Boxes.connection = type;
    if (loading) return;
    tWWWServerType& server = Current();
    // Choosing the type the record already has keeps its trust; a real change clears the
    // fingerprint and certificate, which belong to one way of connecting.
    if (ServerConnectionType(server) == type) return;
    SetTrust("", "", false);
    server.Protocol = ConnectionTypeValue(type);
    ListChanged = true;
}

void ServerWizardRules::SetTrust(const std::string& fingerprint, const std::string& certificate, bool loading)
{
    Boxes.fingerprint = certificate.empty() ? fingerprint : certificate; // a certificate shows its own
    if (loading) return;
    tWWWServerType& server = Current();
    // Trust that is unchanged does not count as an edit.
    if (server.Fingerprint == fingerprint && server.Certificate == certificate) return;
    server.Fingerprint = fingerprint;
    server.Certificate = certificate;
    ListChanged = true;
}

void ServerWizardRules::EditConnection(ConnectionType type)
{
    SetConnection(type, false);
    // Choosing git on the details or advanced page jumps to the git details page; on other pages
    // only the type changes.
    if (type == ConnectionType::Git && (Page == ServerWizardPage::Details || Page == ServerWizardPage::Advanced))
        OpenGitDetails();
}

void ServerWizardRules::OpenGitDetails()
{
    ShowGitDetails();
    Page = ServerWizardPage::GitDetails;
    Controls.focusName = true;
    ShowFinish();
}

void ServerWizardRules::RemoveTrust()
{
    SetTrust("", "", false);
}

tWWWServerType ServerWizardRules::ServerToTest() const
{
    tWWWServerType server = Current();
    if (ChosenIsGeoCities()) server.Directory = ChosenProfile()->Directory; // as Finish stores it
    return server;
}

void ServerWizardRules::LearnFromTest(const tWWWServerType& tested)
{
    // Only a protocol the wizard can parse is taken over. The trust found by the test is stored in
    // any case. This switches plain HTTP on, but never off.
    if (const std::optional<ConnectionType> type = ParseConnectionType(tested.Protocol)) {
        Boxes.connection = *type;
        if (Current().Protocol != tested.Protocol) ListChanged = true;
        Current().Protocol = tested.Protocol;
    }
    SetTrust(tested.Fingerprint, tested.Certificate, false);
    if (tested.AllowPlainHttp && !Current().AllowPlainHttp) {
        Current().AllowPlainHttp = true;
        ListChanged = true;
    }
}

void ServerWizardRules::EditBox(WizardBox box, const std::string& text)
{
    SetBox(box, text, false);
}

void ServerWizardRules::EditFlat(bool flat)
{
    SetFlat(flat, false);
}

void ServerWizardRules::ShowFinish()
{
    Controls.nextVisible = false;
    Controls.finishVisible = true;
}

void ServerWizardRules::ClearServer()
{
    // Resets the record through editing (loading false), so the record itself gets the empty
    // values and the default folder. Next calls this for a fresh record.
    SetBox(WizardBox::Name, "", false);
    SetBox(WizardBox::Address, "", false);
    SetBox(WizardBox::Login, "", false);
    SetBox(WizardBox::Password, "", false);
    // Set before the directory and URL so that they land in Directory and URL, not in the
    // GeoCities fields.
    IspEntry = 0;
    SetBox(WizardBox::Directory, "public_html", false);
    SetBox(WizardBox::URL, "", false);
    SetConnection(ConnectionType::Automatic, false); // new servers find their type themselves
    SetTrust("", "", false);
    for (WizardBox box : {WizardBox::Repository, WizardBox::Branch, WizardBox::Token, WizardBox::SshKey}) SetGitBox(box, "", true);
    suggestedBranch_.clear();
    suggestedUrl_.clear();
}

void ServerWizardRules::ClearFields()
{
    // Clears only the boxes (loading true); Delete calls this after leaving no record current.
    for (WizardBox box : {WizardBox::Name, WizardBox::Address, WizardBox::Login, WizardBox::Password})
        SetBox(box, "", true);
    SetBox(WizardBox::Directory, "public_html", true);
    SetBox(WizardBox::URL, "", true);
    SetConnection(ConnectionType::Automatic, true);
    SetTrust("", "", true);
    for (WizardBox box : {WizardBox::Repository, WizardBox::Branch, WizardBox::Token, WizardBox::SshKey}) SetGitBox(box, "", true);
}

void ServerWizardRules::Next()
{
    // Sets the controls shared by most pages first; the page cases below then override them.
    Controls.backEnabled = true;
    Controls.nextVisible = Controls.finishVisible = true;
    Controls.deleteVisible = true;
    Controls.lblModify = Controls.lblDelete = false;
    switch (Page) {
    case ServerWizardPage::Welcome:
        if (Mode == ServerWizardMode::Add) {
            // Adding starts from a fresh record outside Working, so nothing joins the list before
            // FinishAdd.
            newServer_ = tWWWServerType();
            currentIndex_ = -1;
            appended_ = false;
            ClearServer();
            Page = ServerWizardPage::Isp;
        } else if (Mode == ServerWizardMode::Modify) {
            Controls.deleteVisible = false;
            Controls.lblDelDesc = false;
            Controls.lblModify = Controls.lblModDesc = true;
            Page = ServerWizardPage::ServerList;
        } else {
            Controls.lblModDesc = false;
            Controls.lblDelDesc = Controls.lblDelete = true;
            Page = ServerWizardPage::ServerList;
            ShowFinish();
        }
        break;
    case ServerWizardPage::Isp: {
        if (IsGit()) { // the git pages take the details and advanced pages' place
            OpenGitDetails();
            break;
        }
        Controls.addressReadOnly = false;
        Controls.loginEnabled = true;
        Controls.geoCitiesLabels = ChosenIsGeoCitiesExactly();
        if (const ISPDetails* profile = ChosenProfile()) {
            // SelectedProfile keeps the zero-based profile index; e.g. IspEntry 2 picks profile 1.
            SelectedProfile = IspEntry - 1;
            Current().ISP = profile->Name;
            // A new server takes the profile's name, while a modified one keeps its own.
            SetBox(WizardBox::Name, Mode == ServerWizardMode::Add ? profile->Name : Current().Name, false);
            SetBox(WizardBox::Address, profile->Address, false);
            Controls.addressReadOnly = true;
            // For a profile without login, the login box stays disabled.
            if (!profile->Login) Controls.loginEnabled = false;
        } else {
            // Reloads the boxes through editing, which writes the record's own values back and
            // still raises ListChanged.
            const tWWWServerType server = Current();
            SetBox(WizardBox::Name, server.Name, false);
            SetBox(WizardBox::Address, server.Address, false);
            SetBox(WizardBox::Directory, server.Directory, false);
            SetBox(WizardBox::URL, server.URL, false);
        }
        Page = ServerWizardPage::Details;
        Controls.focusName = true;
        ShowFinish();
        break;
    }
    case ServerWizardPage::ServerList:
        // The profile index is shifted by one to match IspEntries, where entry 0 is the common
        // choice.
        IspEntry = FindISPProfile(profiles_, Current().ISP) + 1;
        Page = ServerWizardPage::Isp;
        break;
    case ServerWizardPage::Details:
    case ServerWizardPage::Advanced:
    case ServerWizardPage::GitDetails:
    // These pages do not move on through Next; only the flags set above change.
    case ServerWizardPage::GitAdvanced:
        break;
    }
    // Back is enabled on every page except the first.
    if (Page == ServerWizardPage::Welcome) Controls.backEnabled = false;
}

void ServerWizardRules::Back()
{
    Controls.nextVisible = true;
    Controls.finishVisible = false;
    Controls.deleteVisible = false;
    Controls.lblModify = Controls.lblDelete = Controls.lblDelDesc = Controls.lblModDesc = false;
    switch (Page) {
    case ServerWizardPage::Isp:
        if (Mode == ServerWizardMode::Add) {
            Page = ServerWizardPage::Welcome;
        } else if (Mode == ServerWizardMode::Modify) {
            Controls.lblModDesc = Controls.lblModify = true;
            Page = ServerWizardPage::ServerList;
        } else {
            Controls.lblDelDesc = true;
        }
        break;
    case ServerWizardPage::Details:
        Page = ServerWizardPage::Isp;
        break;
    case ServerWizardPage::Advanced:
        Page = ServerWizardPage::Details;
        Controls.focusName = true;
        ShowFinish();
        break;
    case ServerWizardPage::ServerList:
        Page = ServerWizardPage::Welcome;
        break;
    case ServerWizardPage::GitDetails:
        Page = ServerWizardPage::Isp;
        break;
    case ServerWizardPage::GitAdvanced:
        Page = ServerWizardPage::GitDetails;
        Controls.focusName = true;
        ShowFinish();
        break;
    case ServerWizardPage::Welcome:
        break;
    }
    if (Page == ServerWizardPage::Welcome) Controls.backEnabled = false;
}

int ServerWizardRules::CheckFields() const
{
    // Returns 0 when the fields are enough, else a number that tells which box is missing: 620 the
    // name, 621 the address, 622 the login.
    if (IsGit()) {
        if (Boxes.name.empty()) return 620;
        const std::optional<GitAddress> address = ParseGitAddress(Boxes.repository);
        if (!address) return kBadRepositoryText;
        // An SSH repository address carries its account itself, so only the other schemes need a
        // login.
        if (address->scheme != GitScheme::Ssh && Boxes.login.empty()) return 622;
        return 0;
    }
    if (Boxes.name.empty()) return 620;
    if (Boxes.address.empty()) return 621;
    if (Boxes.login.empty()) return 622;
    return 0;
}

std::string ServerWizardRules::BuildURL() const
{
    // With a profile, the boxes fill its pattern. Without one, the record's address and login
    // build the home-folder address.
    if (const ISPDetails* profile = ChosenProfile())
        return vantor::BuildURL(profile, Current().Address, Boxes.login, Boxes.directory, Boxes.url);
    return vantor::BuildURL(nullptr, Current().Address, Current().UserName, "", "");
}

int ServerWizardRules::Advanced()
{
    if (const int problem = CheckFields()) return problem;
    Controls.advancedEnabled = true;
    const bool add = Mode == ServerWizardMode::Add;
    // Without a profile the advanced boxes stay editable. A new server gets a built URL and
    // public_html when these are empty, while an existing one keeps its own values.
    if (!ChosenProfile()) {
        if (Boxes.url.empty() && add) SetBox(WizardBox::URL, BuildURL(), false);
        const std::string directory = Current().Directory;
        SetBox(WizardBox::Directory, directory.empty() && add ? "public_html" : directory, false);
        SetFlat(Current().FlatDir, false);
    } else if (ChosenIsGeoCities()) {
        const tWWWServerType server = Current();
        SetBox(WizardBox::Directory, server.ExtendedA, false);
        SetBox(WizardBox::URL, server.ExtendedB, false);
        SetFlat(!ChosenProfile()->CreateDir, false);
    } else {
        // Other profiles fix the folder and the URL, so the advanced boxes are disabled.
        Controls.advancedEnabled = false;
        SetBox(WizardBox::Directory, ChosenProfile()->Directory, false);
        SetBox(WizardBox::URL, BuildURL(), false);
        SetFlat(!ChosenProfile()->CreateDir, false);
    }
    Page = ServerWizardPage::Advanced;
    // Marks the URL as seen, so FinishAdd does not rebuild it.
    AdvancedVisited = true;
    return 0;
}

void ServerWizardRules::ChooseIsp(int entry)
{
    IspEntry = entry;
    // IspEntry is set first, so the SetBox below writes to Directory rather than to a GeoCities
    // field.
    if (!ChosenProfile()) {
        Controls.advancedEnabled = true;
        const std::string directory = Current().Directory;
        SetBox(WizardBox::Directory, directory.empty() ? "public_html" : directory, false);
    } else {
        Controls.advancedEnabled = false;
    }
}

int ServerWizardRules::WorkingIndexOfListEntry(int listIndex) const
{
    // Counts only named records; e.g. Working names {"A", "", "B"} map list index 1 to Working
    // index 2.
    int listed = -1;
    for (size_t i = 0; i < Working.size(); ++i)
        if (!Working[i].Name.empty() && ++listed == listIndex) return static_cast<int>(i);
    return -1;
}

void ServerWizardRules::ShowMyDetails()
{
    const tWWWServerType server = Current();
    SetBox(WizardBox::Name, server.Name, true);
    SetBox(WizardBox::Address, server.Address, true);
    SetBox(WizardBox::Directory, server.Directory, true);
    SetBox(WizardBox::Login, server.UserName, true);
    SetBox(WizardBox::Password, server.Password, true);
    // IspEntry is set before the URL because BuildURL reads the chosen profile.
    IspEntry = FindISPProfile(profiles_, server.ISP) + 1;
    // While the URL box is empty it shows the stored URL; once it holds text, the URL is rebuilt
    // from the profile and the boxes.
    SetBox(WizardBox::URL, Boxes.url.empty() ? server.URL : BuildURL(), true);
    SetConnection(ServerConnectionType(server), true);
    SetTrust(server.Fingerprint, server.Certificate, true);
    // For git, the git boxes and the remembered suggestions are loaded as well.
    if (IsGit()) ShowGitDetails();
}

void ServerWizardRules::SelectServer(int listIndex)
{
    const int index = WorkingIndexOfListEntry(listIndex);
    // A list index with no named record behind it leaves the selection and the current record as
    // they were.
    if (index < 0) return;
    ListSelection = listIndex;
    currentIndex_ = index;
    ShowMyDetails();
}

void ServerWizardRules::MoveListed(int from, int to)
{
    const int a = WorkingIndexOfListEntry(from);
    const int b = WorkingIndexOfListEntry(to);
    if (a < 0 || b < 0) return;
    std::swap(Working[static_cast<size_t>(a)], Working[static_cast<size_t>(b)]);
    // The current record follows the swap, so later edits still reach the same server.
    if (currentIndex_ == a) currentIndex_ = b;
    else if (currentIndex_ == b) currentIndex_ = a;
    // Selected again: the first entry whose text equals the moved name in any letter case.
    const std::string moved = LowerCase(Working[static_cast<size_t>(b)].Name);
    const std::vector<std::string> names = ListNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (LowerCase(names[i]) == moved) {
            ListSelection = static_cast<int>(i);
            break;
        }
    ListChanged = true;
}

void ServerWizardRules::MoveUp()
{
    // Moving up from the top entry, or with nothing selected (-1), does nothing.
    if (ListSelection > 0) MoveListed(ListSelection, ListSelection - 1);
}

void ServerWizardRules::MoveDown()
{
    const int count = static_cast<int>(ListNames().size());
    // Moving down from the last entry, or with nothing selected, does nothing.
    if (ListSelection >= 0 && ListSelection < count - 1) MoveListed(ListSelection, ListSelection + 1);
}

void ServerWizardRules::Delete()
{
    const int index = WorkingIndexOfListEntry(ListSelection);
    if (index < 0) return;
    // Erases by Working index, not list index, since the list skips nameless records.
    Working.erase(Working.begin() + index);
    ListSelection = -1;
    // Afterwards edits go to a fresh record outside Working; ClearFields empties the boxes without
    // touching any record.
    newServer_ = tWWWServerType();
    currentIndex_ = -1;
    ClearFields();
    ListChanged = true;
}

void ServerWizardRules::FinishAdd()
{
    if (Mode != ServerWizardMode::Add) return;
    // Without a visit to the advanced page, the URL is built now from the profile or the address.
    if (!AdvancedVisited && !IsGit()) Current().URL = BuildURL();
    // GeoCities records keep the profile's folder in Directory and the user's boxes in ExtendedA
    // and ExtendedB, with URL built from them.
    if (ChosenIsGeoCities() && !IsGit()) {
        tWWWServerType& server = Current();
        server.Directory = ChosenProfile()->Directory;
        server.ExtendedA = Boxes.directory;
        server.ExtendedB = Boxes.url;
        server.URL = BuildURL();
    }
    // The record joins the list once, also when Finish is pressed again after Cancel.
    if (!appended_ && currentIndex_ < 0) {
        // A copy is appended and currentIndex_ then points at it, so later edits reach Working
        // rather than newServer_.
        Working.push_back(newServer_);
        currentIndex_ = static_cast<int>(Working.size()) - 1;
        appended_ = true;
    }
}

void ServerWizardRules::WriteServerInfo(TServerList& serverList, TVantorReg& reg, UserDialogs& dialogs)
{
    // The whole Working copy, with its deletions and moves, replaces the caller's list.
    serverList = Working;
    // The list in memory is the user's either way; a store that cannot be written would lose it
    // at the next start, so the user hears of it now.
    if (!SaveServerList(reg, serverList))
        ReportWriteFailure(dialogs, reg.SettingsFile(),
                           "Your changes to the WWW server list last only until Vantor Express is closed.");
    if (AuthorChanged) { // the commits' author, asked once for every git server
        WriteSetting(kGeneralSection, kGitAuthorNameSetting, Boxes.authorName);
        WriteSetting(kGeneralSection, kGitAuthorEmailSetting, Boxes.authorEmail);
        AuthorChanged = false;
    }
    // Cleared after the save even when the store could not be written, since the user has already
    // been told.
    ListChanged = false;
}

} // namespace vantor
