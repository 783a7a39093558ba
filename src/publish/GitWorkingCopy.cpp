/*
 * Keeps a bare libgit2 repository per branch as this computer's copy of it, and builds, plans,
 * pushes and undoes publishes there. Open makes or reopens the repository and points the "origin"
 * remote at the address. Look connects and, unless pushing, downloads the branch's tip into its
 * tracking ref. StagePublish lays the page's files over the tip's tree in a fresh in-memory index,
 * which BuildPublish commits and PlanPublish only measures; BuildUndo reverses what the last
 * publish changed, and Push moves the local branch and offers it without force. Fetch and Send
 * share one GitCallbackState through the libgit2 callbacks, which record why a step failed before
 * Classify guesses from libgit2's message.
 */
#include "publish/GitWorkingCopy.h"

#include "core/Files.h"
#include "core/Strings.h"

#include <QByteArray>

#include <git2.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace vantor {

namespace {

// libgit2 objects freed on every path.
template <typename T, void (*Free)(T*)>
struct Owned {
    // Holds one libgit2 object and frees it with Free when it leaves scope; out() hands the slot
    // to a libgit2 call that makes the object.
    T* p = nullptr;
    Owned() = default;
    // Copying is deleted, so one object is never freed twice.
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { if (p) Free(p); }
    // To be used only while p is null, since a held object would not be freed.
    T** out() { return &p; }
    T* get() const { return p; }
};
using Index = Owned<git_index, git_index_free>;
using Tree = Owned<git_tree, git_tree_free>;
using Commit = Owned<git_commit, git_commit_free>;
using Signature = Owned<git_signature, git_signature_free>;
using Remote = Owned<git_remote, git_remote_free>;
using Reference = Owned<git_reference, git_reference_free>;

// The only remote this copy uses; TrackingRef spells out the same name.
constexpr const char* kRemoteName = "origin";

std::string LastGitError()
{
    const git_error* error = git_error_last();
    // Empty when libgit2 has recorded no error.
    return error && error->message ? error->message : "";
}

// refs/remotes/origin/BRANCH holds the host's tip as last seen; refs/heads/BRANCH holds the commit
// this copy offers the host.
std::string TrackingRef(const std::string& branch) { return "refs/remotes/origin/" + branch; }
std::string BranchRef(const std::string& branch) { return "refs/heads/" + branch; }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The kind of a failed libgit2 call, when no callback has already said.
TransferFailure Classify(int code, GitCallbackState& state)
{
    // A reason set by a callback, such as KeyRefused from Credentials, beats any guess, and a
    // raised cancel flag beats the code and the text.
    if (state.failure != TransferFailure::None) return state.failure;
    if (state.cancel && state.cancel->load()) return TransferFailure::Cancelled;
    // The libgit2 message is kept in detail for the user and matched in lower case. The order of
    // tests decides; e.g. a text with both "certificate" and "404" is Unverifiable.
    state.detail = LastGitError();
    const std::string text = LowerCase(state.detail);
    if (code == GIT_ENONFASTFORWARD) return TransferFailure::BranchMoved;
    if (code == GIT_ECERTIFICATE || Contains(text, "certificate")) return TransferFailure::Unverifiable;
    if (Contains(text, "401") || Contains(text, "403") || Contains(text, "authentication") || code == GIT_EAUTH)
        return TransferFailure::LoginRefused;
    if (Contains(text, "404") || Contains(text, "not found") || Contains(text, "does not appear to be a git repository") ||
        Contains(text, "not a git repository"))
        return TransferFailure::RepositoryNotFound;
    if (Contains(text, "resolve")) return TransferFailure::HostNotFound;
    if (Contains(text, "timed out")) return TransferFailure::TimedOut;
    if (Contains(text, "failed to connect") || Contains(text, "connection refused")) return TransferFailure::ConnectionRefused;
    return TransferFailure::Other;
}

// Called by libgit2 whenever the host asks for a login, with the GitCallbackState as payload.
// Returning GIT_EUSER ends the operation, and the reason is left in state.failure for Classify.
int Credentials(git_credential** out, const char*, const char* userFromUrl, unsigned int allowed, void* payload)
{
    auto& state = *static_cast<GitCallbackState*>(payload);
    if (state.cancel && state.cancel->load()) {
        state.failure = TransferFailure::Cancelled;
        return GIT_EUSER;
    }
    const std::string sshUser = !state.sshUser.empty() ? state.sshUser
                                : userFromUrl && *userFromUrl ? std::string(userFromUrl)
                                : !state.login.empty() ? state.login
                                                       : std::string("git");
    if (allowed & GIT_CREDENTIAL_USERNAME) return git_credential_username_new(out, sshUser.c_str());
    if (allowed & GIT_CREDENTIAL_SSH_KEY) {
        // OnRemote resets keyAttempts for each connection, so a second key request on one
        // connection ends the login.
        if (++state.keyAttempts > 1) { // the host said no to the key: asking again would loop
            // A refused RSA key gets its own kind, told apart by IsRsaKeyFile.
            state.failure = !state.sshKey.empty() && IsRsaKeyFile(state.sshKey) ? TransferFailure::RsaKeyRefused : TransferFailure::KeyRefused;
            return GIT_EUSER;
        }
        if (state.sshKey.empty()) {
            // Without a key file the SSH agent is used, and only when SSH_AUTH_SOCK is set and not
            // empty.
            const char* agent = std::getenv("SSH_AUTH_SOCK");
            if (!agent || !*agent) {
                state.failure = TransferFailure::NoAgent;
                return GIT_EUSER;
            }
            return git_credential_ssh_key_from_agent(out, sshUser.c_str());
        }
        // Reading the key file first turns a key that cannot be read into KeyUnreadable.
        if (!ReadWholeFile(state.sshKey)) {
            state.failure = TransferFailure::KeyUnreadable;
            return GIT_EUSER;
        }
        const std::string publicKey = state.sshKey + ".pub";
        // The .pub file is passed only when it exists; the token, when set, is passed as the key's
        // passphrase.
        return git_credential_ssh_key_new(out, sshUser.c_str(), FileExists(publicKey) ? publicKey.c_str() : nullptr,
                                          state.sshKey.c_str(), state.token.empty() ? nullptr : state.token.c_str());
    }
    if (allowed & GIT_CREDENTIAL_USERPASS_PLAINTEXT) {
        // Over HTTP(S) the token is the password. It is offered once per connection, and an empty
        // token fails at once.
        if (++state.passwordAttempts > 1 || state.token.empty()) {
            state.failure = TransferFailure::LoginRefused;
            return GIT_EUSER;
        }
        return git_credential_userpass_plaintext_new(out, state.login.c_str(), state.token.c_str());
    }
    // Any other kind of login request ends as Other, with the detail saying why.
    state.failure = TransferFailure::Other;
    state.detail = "the host asks for a kind of login this program does not offer";
    return GIT_EUSER;
}

// Checks the host's identity before any login is sent: for SSH the SHA-256 host key fingerprint
// must equal state.trusted; otherwise libgit2's own verification (valid) decides.
int CertificateCheck(git_cert* cert, int valid, const char*, void* payload)
{
    auto& state = *static_cast<GitCallbackState*>(payload);
    if (cert->cert_type == GIT_CERT_HOSTKEY_LIBSSH2) {
        const auto* key = reinterpret_cast<const git_cert_hostkey*>(cert);
        // Only SHA-256 host key hashes are compared; a key reported without one fails.
        if (!(key->type & GIT_CERT_SSH_SHA256)) {
            state.failure = TransferFailure::Other;
            state.detail = "the host key's fingerprint could not be computed";
            return GIT_EUSER;
        }
        state.seenFingerprint = Sha256Fingerprint(key->hash_sha256);
        // seenFingerprint is left in state whether or not it matches.
        if (state.trusted == state.seenFingerprint) return 0;
        // Refused before the login is sent; the caller asks the user about a first key.
        state.failure = state.trusted.empty() ? TransferFailure::KeyNotTrusted : TransferFailure::KeyChanged;
        state.detail = state.seenFingerprint;
        return GIT_EUSER;
    }
    if (valid) return 0;
    state.failure = TransferFailure::Unverifiable;
    return GIT_EUSER;
}

// Only watches the cancel flag during downloads; a non-zero return stops libgit2.
int TransferProgress(const git_indexer_progress*, void* payload)
{
    const auto& state = *static_cast<GitCallbackState*>(payload);
    return state.cancel && state.cancel->load() ? GIT_EUSER : 0;
}

int PushProgress(unsigned int current, unsigned int total, size_t, void* payload)
{
    auto& state = *static_cast<GitCallbackState*>(payload);
    // pushProgress is optional; when set it gets libgit2's counts.
    if (state.pushProgress) state.pushProgress(current, total);
    return state.cancel && state.cancel->load() ? GIT_EUSER : 0;
}

int PushUpdate(const char* refname, const char* status, void* payload)
{
    // A non-null status is the host's refusal of that ref; Send reads these after git_remote_push
    // returns 0.
    if (status) static_cast<GitCallbackState*>(payload)->rejections.push_back(std::string(refname) + ": " + status);
    return 0;
}

int SideBand(const char* text, int length, void* payload)
{
    auto& state = *static_cast<GitCallbackState*>(payload);
    // Host messages are kept up to about 4096 bytes: a chunk that starts under the limit is
    // appended whole, so the total can pass it by one chunk.
    if (length > 0 && state.hostMessages.size() < 4096) state.hostMessages.append(text, std::size_t(length));
    return state.cancel && state.cancel->load() ? GIT_EUSER : 0;
}

// Every network step installs the same callbacks, sharing state through payload, so state must
// outlive the connection.
git_remote_callbacks Callbacks(GitCallbackState& state)
{
    git_remote_callbacks callbacks;
    git_remote_init_callbacks(&callbacks, GIT_REMOTE_CALLBACKS_VERSION);
    callbacks.credentials = Credentials;
    callbacks.certificate_check = CertificateCheck;
    callbacks.transfer_progress = TransferProgress;
    callbacks.push_transfer_progress = PushProgress;
    callbacks.push_update_reference = PushUpdate;
    callbacks.sideband_progress = SideBand;
    callbacks.payload = &state;
    return callbacks;
}

// The paths and blobs of a tree, through an index.
std::map<std::string, git_oid> TreeFiles(git_repository* repo, const git_oid* treeId)
{
    std::map<std::string, git_oid> files;
    // A null tree id gives an empty map, which BuildUndo uses for a publish with no parent.
    if (!treeId) return files;
    Tree tree;
    Index index;
    // Reading the tree into an index flattens subfolders into full paths such as "graphics/a.png".
    if (git_tree_lookup(tree.out(), repo, treeId) != 0 || git_index_new(index.out()) != 0 ||
        git_index_read_tree(index.get(), tree.get()) != 0)
        return files;
    for (std::size_t i = 0; i < git_index_entrycount(index.get()); ++i) {
        const git_index_entry* entry = git_index_get_byindex(index.get(), i);
        files[entry->path] = entry->id;
    }
    return files;
}

std::string Hex(const git_oid& id)
{
    // GIT_OID_HEXSZ digits plus the terminator; the zero fill keeps the text terminated.
    char text[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr(text, sizeof text, &id);
    return text;
}

bool AddBlob(git_index* index, const std::string& path, const git_oid& blob)
{
    // A minimal entry: a regular file's mode and the blob id; path points into the caller's
    // string, used while git_index_add runs.
    git_index_entry entry{};
    entry.mode = GIT_FILEMODE_BLOB;
    entry.id = blob;
    entry.path = path.c_str();
    return git_index_add(index, &entry) == 0;
}

// A GitBuild that carries only a failure kind and its detail.
GitBuild Failed(TransferFailure kind, std::string detail)
{
    GitBuild build;
    build.failure = kind;
    build.detail = std::move(detail);
    return build;
}

// Writes the index as a tree and, when it differs from the parent's, a commit on the parent.
void CommitIndex(git_repository* repo, git_index* index, const git_commit* parent, const std::string& message,
            const std::string& authorName, const std::string& authorEmail, GitBuild& build)
{
    git_oid treeId;
    if (git_index_write_tree_to(&treeId, index, repo) != 0) {
        build.failure = TransferFailure::WorkingCopy;
        build.detail = LastGitError();
        return;
    }
    // build.changed then stays false and build.commit is not set, which BuildPublish takes as no
    // publish.
    if (parent && git_oid_equal(&treeId, git_commit_tree_id(parent))) return; // nothing changed
    Tree tree;
    Signature author;
    if (git_tree_lookup(tree.out(), repo, &treeId) != 0 ||
        git_signature_now(author.out(), authorName.c_str(), authorEmail.c_str()) != 0) {
        build.failure = TransferFailure::WorkingCopy;
        build.detail = LastGitError();
        return;
    }
    // With no parent the array is passed with a count of 0, which makes a root commit for a new
    // branch.
    const git_commit* parents[] = {parent};
    // The reference argument is null, so no ref moves here; Push sets the branch later.
    if (git_commit_create(&build.commit, repo, nullptr, author.get(), author.get(), "UTF-8", message.c_str(), tree.get(),
                          parent ? 1 : 0, parents) != 0) {
        build.failure = TransferFailure::WorkingCopy;
        build.detail = LastGitError();
        return;
    }
    // changed is set only once the commit exists.
    build.changed = true;
}

} // namespace

// Runs its setup once per process however often it is called; FileBeforeCommit and every
// GitWorkingCopy call it first.
void InitialiseGit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        git_libgit2_init();
        // libgit2's TLS library (mbed TLS in Debian's build) knows no trust store of its own: give
        // it the system's, where OpenSSL, and so the FTP client, finds it (SSL_CERT_FILE and
        // SSL_CERT_DIR when they are set, else Debian's bundle and folder).
        const auto chosen = [](const char* variable, const char* otherwise) {
            const char* value = std::getenv(variable);
            // An unset or empty variable falls back to the default path.
            return value && *value ? value : otherwise;
        };
        const char* file = chosen("SSL_CERT_FILE", "/etc/ssl/certs/ca-certificates.crt");
        const char* folder = chosen("SSL_CERT_DIR", "/etc/ssl/certs");
        // A bundle file that is not there is passed as null, which leaves only the folder.
        git_libgit2_opts(GIT_OPT_SET_SSL_CERT_LOCATIONS, FileExists(file) ? file : nullptr, folder);
        git_libgit2_opts(GIT_OPT_SET_USER_AGENT, "Vantor Express");
    });
}

std::string Sha256Fingerprint(const unsigned char* hash)
{
    // The 32-byte hash in base64 without padding, after "SHA256:", the form in which OpenSSH
    // prints host key fingerprints.
    QByteArray text = QByteArray(reinterpret_cast<const char*>(hash), 32).toBase64(QByteArray::OmitTrailingEquals);
    return "SHA256:" + text.toStdString();
}

bool IsRsaKeyFile(const std::string& keyFile)
{
    // A readable .pub file decides alone: the key is RSA when it starts with "ssh-rsa ".
    if (const std::optional<std::string> pub = ReadWholeFile(keyFile + ".pub")) return pub->rfind("ssh-rsa ", 0) == 0;
    const std::optional<std::string> key = ReadWholeFile(keyFile);
    if (!key) return false;
    // The PEM RSA format names the key's type in its header line.
    if (Contains(*key, "BEGIN RSA PRIVATE KEY")) return true;
    // The OpenSSH format names the key's type inside its base64 body.
    const std::size_t begin = key->find("-----\n");
    if (begin == std::string::npos) return false;
    // Only 200 characters after the header line are decoded; Qt's default decoding skips the line
    // breaks among them.
    const QByteArray body = QByteArray::fromBase64(QByteArray::fromStdString(key->substr(begin + 6, 200)));
    return body.contains("ssh-rsa");
}

// Opens the copy afresh and returns a file's bytes as they were in the first parent of commit;
// nullopt when the copy, the commit, a parent or the path is missing, so a commit with no parent
// gives nullopt.
std::optional<std::string> FileBeforeCommit(const std::string& folder, const std::string& commit, const std::string& path)
{
    InitialiseGit();
    Owned<git_repository, git_repository_free> repo;
    if (git_repository_open_bare(repo.out(), folder.c_str()) != 0) return std::nullopt;
    git_oid id;
    Commit published, before;
    Tree tree;
    Owned<git_tree_entry, git_tree_entry_free> entry;
    Owned<git_blob, git_blob_free> blob;
    if (git_oid_fromstr(&id, commit.c_str()) != 0 || git_commit_lookup(published.out(), repo.get(), &id) != 0 ||
        git_commit_parentcount(published.get()) == 0 || git_commit_parent(before.out(), published.get(), 0) != 0 ||
        git_commit_tree(tree.out(), before.get()) != 0 || git_tree_entry_bypath(entry.out(), tree.get(), path.c_str()) != 0 ||
        git_blob_lookup(blob.out(), repo.get(), git_tree_entry_id(entry.get())) != 0)
        return std::nullopt;
    // Raw bytes, so a binary picture comes back whole.
    return std::string(static_cast<const char*>(git_blob_rawcontent(blob.get())), std::size_t(git_blob_rawsize(blob.get())));
}

GitWorkingCopy::GitWorkingCopy() { InitialiseGit(); }

GitWorkingCopy::~GitWorkingCopy()
{
    if (repo_) git_repository_free(repo_);
}

// An error making the folder is left to show up through the open or init below.
bool GitWorkingCopy::Open(const std::string& folder, const std::string& address, std::string& error)
{
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    // An existing bare repository is reopened; otherwise a new bare one (the 1) is made in the
    // folder.
    if (git_repository_open_bare(&repo_, folder.c_str()) != 0 && git_repository_init(&repo_, folder.c_str(), 1) != 0) {
        error = LastGitError();
        return false;
    }
    Remote remote;
    if (git_remote_lookup(remote.out(), repo_, kRemoteName) == 0) {
        // An existing origin is kept, and its URL is rewritten only when it differs from address.
        if (address != git_remote_url(remote.get()) && git_remote_set_url(repo_, kRemoteName, address.c_str()) != 0) {
            error = LastGitError();
            return false;
        }
    } else if (git_remote_create_with_fetchspec(remote.out(), repo_, kRemoteName, address.c_str(),
                                                "+refs/heads/*:refs/remotes/origin/*") != 0) {
        error = LastGitError();
        return false;
    }
    return true;
}

void GitWorkingCopy::Stop()
{
    // Can run on another thread while a step runs; the mutex keeps remote_ from being read while
    // it is set or cleared, and git_remote_stop asks libgit2 to end the current transfer.
    std::lock_guard lock(remoteMutex_);
    if (remote_) git_remote_stop(remote_);
}

template <typename Step>
TransferFailure GitWorkingCopy::OnRemote(GitCallbackState& state, Step&& step)
{
    Remote remote;
    // A lookup failure is classified with code -1, so only state or the libgit2 message decide its
    // kind.
    if (git_remote_lookup(remote.out(), repo_, kRemoteName) != 0) return Classify(-1, state);
    {
        std::lock_guard lock(remoteMutex_);
        remote_ = remote.get();
    }
    // Forget is declared after remote, so it is destroyed first on every return and clears remote_
    // before the remote is freed; Stop never reaches a freed remote.
    struct Forget {
        GitWorkingCopy& copy;
        ~Forget()
        {
            std::lock_guard lock(copy.remoteMutex_);
            copy.remote_ = nullptr;
        }
    } forget{*this};
    // A cancel raised before the connection stops the step here.
    if (state.cancel && state.cancel->load()) return TransferFailure::Cancelled;
    state.passwordAttempts = state.keyAttempts = 0; // each connection logs in once
    return step(remote.get());
}

TransferFailure GitWorkingCopy::Look(const std::string& branch, GitCallbackState& state, std::optional<git_oid>& tip, bool push)
{
    // tip stays empty when the host has no such branch, and Look still succeeds.
    tip.reset();
    return OnRemote(state, [&](git_remote* remote) { return Fetch(remote, branch, state, tip, push); });
}

TransferFailure GitWorkingCopy::Fetch(git_remote* remote, const std::string& branch, GitCallbackState& state,
                                      std::optional<git_oid>& tip, bool push)
{
    const git_remote_callbacks callbacks = Callbacks(state);
    git_proxy_options proxy;
    git_proxy_options_init(&proxy, GIT_PROXY_OPTIONS_VERSION);
    // push selects the push direction; a push then only reads the tip from the listing and
    // downloads nothing.
    if (int rc = git_remote_connect(remote, push ? GIT_DIRECTION_PUSH : GIT_DIRECTION_FETCH, &callbacks, &proxy, nullptr);
        rc != 0)
        return Classify(rc, state);
    const git_remote_head** heads = nullptr;
    std::size_t count = 0;
    if (int rc = git_remote_ls(&heads, &count, remote); rc != 0) return Classify(rc, state);
    const std::string wanted = BranchRef(branch);
    for (std::size_t i = 0; i < count; ++i)
        if (wanted == heads[i]->name) tip = heads[i]->oid;
    // With no such branch, or when pushing, the listing is all that is needed.
    if (!tip || push) {
        git_remote_disconnect(remote);
        return TransferFailure::None;
    }
    git_odb* odb = nullptr;
    bool present = false;
    if (git_repository_odb(&odb, repo_) == 0) {
        // When the tip's object is already in the copy, the download is skipped.
        present = git_odb_exists(odb, &*tip) != 0;
        git_odb_free(odb);
    }
    if (!present) {
        // Only this one branch is fetched, forced into its tracking ref, with no tags.
        const std::string refspec = "+" + wanted + ":" + TrackingRef(branch);
        char* specs[] = {const_cast<char*>(refspec.c_str())};
        const git_strarray refspecs{specs, 1};
        git_fetch_options options;
        git_fetch_options_init(&options, GIT_FETCH_OPTIONS_VERSION);
        options.callbacks = callbacks;
        options.download_tags = GIT_REMOTE_DOWNLOAD_TAGS_NONE;
        if (int rc = git_remote_download(remote, &refspecs, &options); rc != 0) return Classify(rc, state);
    }
    git_remote_disconnect(remote);
    Reference ref;
    // git_remote_download only brings objects and moves no refs, so the tracking ref is set to the
    // tip here, forced.
    if (git_reference_create(ref.out(), repo_, TrackingRef(branch).c_str(), &*tip, 1, "fetched") != 0) {
        state.detail = LastGitError();
        return TransferFailure::WorkingCopy;
    }
    return TransferFailure::None;
}

TransferFailure GitWorkingCopy::Push(const std::string& branch, const git_oid& commit, GitCallbackState& state)
{
    // The local branch is this copy's own: set it to the commit, then offer it to the host
    // without "+", so the host's branch only ever moves forward.
    Reference local;
    // Forced, so the local branch follows whatever was built, even a commit behind it.
    if (git_reference_create(local.out(), repo_, BranchRef(branch).c_str(), &commit, 1, "publish") != 0) {
        state.detail = LastGitError();
        return TransferFailure::WorkingCopy;
    }
    const TransferFailure pushed = OnRemote(state, [&](git_remote* remote) { return Send(remote, branch, state); });
    if (pushed != TransferFailure::None) return pushed;
    Reference tracking;
    // Moved only after the push succeeded; its result is not checked, and the next Look that finds
    // the branch rewrites it from the host.
    git_reference_create(tracking.out(), repo_, TrackingRef(branch).c_str(), &commit, 1, "pushed");
    return TransferFailure::None;
}

TransferFailure GitWorkingCopy::Send(git_remote* remote, const std::string& branch, GitCallbackState& state)
{
    // No "+" in the refspec: the host refuses a push that is not a fast-forward.
    const std::string refspec = BranchRef(branch) + ":" + BranchRef(branch);
    char* specs[] = {const_cast<char*>(refspec.c_str())};
    const git_strarray refspecs{specs, 1};
    git_push_options options;
    git_push_options_init(&options, GIT_PUSH_OPTIONS_VERSION);
    options.callbacks = Callbacks(state);
    // Cleared first, so refusals from an earlier push are not read.
    state.rejections.clear();
    if (int rc = git_remote_push(remote, &refspecs, &options); rc != 0) return Classify(rc, state);
    // The cancel flag is checked again after a successful return.
    if (state.cancel && state.cancel->load()) return TransferFailure::Cancelled;
    if (!state.rejections.empty()) {
        const std::string& reason = state.rejections.front();
        // These replies mean the host's branch moved since it was looked at; other refusals are
        // PushRefused, with the text after "REF: " as the detail.
        if (Contains(reason, "non-fast-forward") || Contains(reason, "fetch first") || Contains(reason, "stale"))
            return TransferFailure::BranchMoved;
        state.detail = reason.substr(reason.find(": ") + 2);
        return TransferFailure::PushRefused;
    }
    return TransferFailure::None;
}

// Builds in *staged the tree a publish would give: the base commit's tree with the page's files
// laid over it and our files that no page uses any more taken out. *parent and *staged belong to
// the caller, which frees them on every path, failure too. build gathers the written, replaced,
// unchanged and removed paths and the record as it would be afterwards.
bool GitWorkingCopy::StagePublish(const std::optional<git_oid>& base, const std::string& pagePath,
                                  const std::vector<GitFile>& files, const GitPublishRecord& record, bool write,
                                  git_commit** parent, git_index** staged, GitBuild& build)
{
    Tree baseTree;
    if (git_index_new(staged) != 0) {
        build = Failed(TransferFailure::WorkingCopy, LastGitError());
        return false;
    }
    git_index* index = *staged;
    // Without base, as for a branch not yet on the host, the index starts empty and *parent stays
    // null.
    if (base && (git_commit_lookup(parent, repo_, &*base) != 0 || git_commit_tree(baseTree.out(), *parent) != 0 ||
                 git_index_read_tree(index, baseTree.get()) != 0)) {
        build = Failed(TransferFailure::WorkingCopy, LastGitError());
        return false;
    }

    build.record = record;
    // The page's list of used files is rebuilt from scratch, so files it no longer uses drop out
    // of it.
    std::vector<std::string>& uses = build.record.pages[pagePath];
    uses.clear();
    for (const GitFile& file : files) {
        // A publish stores the file's bytes in the copy; a plan only works out their id.
        git_oid blob;
        // The blob id comes from bytes in memory or from the local file, and is stored in the copy
        // when write is set, else only hashed; e.g. planning a picture hashes it and stores
        // nothing.
        const int rc = file.bytes ? (write ? git_blob_create_from_buffer(&blob, repo_, file.bytes->data(), file.bytes->size())
                                           : git_odb_hash(&blob, file.bytes->data(), file.bytes->size(), GIT_OBJECT_BLOB))
                                  : (write ? git_blob_create_from_disk(&blob, repo_, file.local.c_str())
                                           : git_odb_hashfile(&blob, file.local.c_str(), GIT_OBJECT_BLOB));
        if (rc != 0) {
            build = Failed(TransferFailure::WorkingCopy, file.local + ": " + LastGitError());
            return false;
        }
        const git_index_entry* existing = git_index_get_bypath(index, file.path.c_str(), 0);
        // A file counts as unchanged only when its path already holds a regular file with the same
        // blob; another mode or id makes it written, and also replaced when the path existed.
        if (existing && existing->mode == GIT_FILEMODE_BLOB && git_oid_equal(&existing->id, &blob)) {
            build.unchanged.push_back(file.path);
        } else {
            build.written.push_back(file.path);
            if (existing) build.replaced.push_back(file.path);
        }
        if (!AddBlob(index, file.path, blob)) {
            // A failed add reports the path as a Directory failure.
            build = Failed(TransferFailure::Directory, file.path);
            return false;
        }
        uses.push_back(file.path);
        // ours keeps the blob id as hex, which the removal below and later publishes compare with
        // the tree.
        build.record.ours[file.path] = Hex(blob);
    }

    // What we wrote before and no published page uses any more goes, unless someone else has
    // changed it since: then it is no longer ours.
    std::set<std::string> used;
    // used gathers the paths of every page in the record, so a file shared by two pages stays
    // while either uses it.
    for (const auto& [page, paths] : build.record.pages) used.insert(paths.begin(), paths.end());
    for (auto it = build.record.ours.begin(); it != build.record.ours.end();) {
        if (used.count(it->first)) {
            ++it;
            continue;
        }
        const git_index_entry* entry = git_index_get_bypath(index, it->first.c_str(), 0);
        // Removed only when the tree still holds exactly the blob we wrote; a file that differs or
        // is gone is just dropped from ours.
        if (entry && Hex(entry->id) == it->second) {
            git_index_remove(index, it->first.c_str(), 0);
            build.removed.push_back(it->first);
        }
        // Either way the path leaves ours, so a file someone else changed is never touched again.
        it = build.record.ours.erase(it);
    }
    return true;
}

// Stages with blobs stored in the copy, then commits over the base; a publish that changes no file
// makes no commit and adds no publishes entry.
GitBuild GitWorkingCopy::BuildPublish(const std::optional<git_oid>& base, const std::string& pagePath,
                                      const std::vector<GitFile>& files, const GitPublishRecord& record,
                                      const std::string& message, const std::string& authorName,
                                      const std::string& authorEmail)
{
    Commit parent;
    Index index;
    GitBuild build;
    if (!StagePublish(base, pagePath, files, record, true, parent.out(), index.out(), build)) return build;
    CommitIndex(repo_, index.get(), parent.get(), message, authorName, authorEmail, build);
    if (build.failure == TransferFailure::None && build.changed) {
        // The entry keeps the caller's record, as it was before this publish, which BuildUndo puts
        // back.
        build.record.publishes.push_back({Hex(build.commit), pagePath, record.pages, record.ours});
        // Only the newest kKeptPublishes entries are kept; e.g. a sixth publish drops the oldest
        // of five.
        if (build.record.publishes.size() > GitPublishRecord::kKeptPublishes)
            build.record.publishes.erase(build.record.publishes.begin());
    }
    return build;
}

GitBuild GitWorkingCopy::PlanPublish(const std::optional<git_oid>& base, const std::string& pagePath,
                                     const std::vector<GitFile>& files, const GitPublishRecord& record)
{
    Commit parent;
    Index index;
    GitBuild build;
    // A plan stores nothing; changed means files would be written or removed, and replaced paths
    // are already among the written.
    if (StagePublish(base, pagePath, files, record, false, parent.out(), index.out(), build))
        build.changed = !build.written.empty() || !build.removed.empty();
    return build;
}

// Makes a commit on the current tip that reverses, path by path, what the last recorded publish
// changed, leaves any path changed since then as it is, and rolls the record back to before that
// publish.
GitBuild GitWorkingCopy::BuildUndo(const git_oid& tip, const GitPublishRecord& record, const std::string& message,
                                   const std::string& authorName, const std::string& authorEmail)
{
    if (record.publishes.empty()) return Failed(TransferFailure::NothingToUndo, {});
    const GitPublishRecord::Publish& last = record.publishes.back();
    git_oid publishId;
    Commit published, tipCommit, before;
    // The commit is looked up in this copy; failure means the record names a commit the copy does
    // not hold.
    if (git_oid_fromstr(&publishId, last.commit.c_str()) != 0 || git_commit_lookup(published.out(), repo_, &publishId) != 0)
        return Failed(TransferFailure::Other, "the commit of the last publish (" + last.commit + ") is no longer on the branch");
    if (git_commit_lookup(tipCommit.out(), repo_, &tip) != 0) return Failed(TransferFailure::WorkingCopy, LastGitError());
    // A publish with no parent leaves before null and beforeFiles empty, so undoing it removes
    // every file it made.
    if (git_commit_parentcount(published.get()) > 0 && git_commit_parent(before.out(), published.get(), 0) != 0)
        return Failed(TransferFailure::WorkingCopy, LastGitError());

    const auto beforeFiles = TreeFiles(repo_, before.get() ? git_commit_tree_id(before.get()) : nullptr);
    const auto publishedFiles = TreeFiles(repo_, git_commit_tree_id(published.get()));
    Tree tipTree;
    Index index;
    if (git_commit_tree(tipTree.out(), tipCommit.get()) != 0 || git_index_new(index.out()) != 0 ||
        git_index_read_tree(index.get(), tipTree.get()) != 0)
        return Failed(TransferFailure::WorkingCopy, LastGitError());

    GitBuild build;
    std::set<std::string> paths;
    for (const auto& [path, id] : beforeFiles) paths.insert(path);
    for (const auto& [path, id] : publishedFiles) paths.insert(path);
    for (const std::string& path : paths) {
        const auto was = beforeFiles.find(path);
        const auto made = publishedFiles.find(path);
        // A path counts when the publish added, removed or changed it.
        const bool changedByPublish = was == beforeFiles.end() || made == publishedFiles.end() ||
                                      !git_oid_equal(&was->second, &made->second);
        if (!changedByPublish) continue;
        const git_index_entry* now = git_index_get_bypath(index.get(), path.c_str(), 0);
        // It is still the publish's when the tip holds the same blob or, for a file the publish
        // removed, holds nothing; e.g. a picture edited on the host after the publish fails this
        // and is kept.
        const bool untouchedSince = made == publishedFiles.end() ? now == nullptr
                                                                  : now && git_oid_equal(&now->id, &made->second);
        if (!untouchedSince) continue; // changed by someone else since: theirs now
        // A file the publish added is removed; one it changed or removed gets its old blob back.
        if (was == beforeFiles.end()) {
            git_index_remove(index.get(), path.c_str(), 0);
            build.removed.push_back(path);
        } else {
            if (!AddBlob(index.get(), path, was->second)) return Failed(TransferFailure::WorkingCopy, LastGitError());
            build.written.push_back(path);
        }
    }
    build.record = record;
    // The record goes back to before the publish and the entry is dropped even when no file needed
    // changing; CommitIndex then makes no commit if the tree equals the tip's.
    build.record.pages = last.pages;
    build.record.ours = last.ours;
    build.record.publishes.pop_back();
    CommitIndex(repo_, index.get(), tipCommit.get(), message, authorName, authorEmail, build);
    return build;
}

} // namespace vantor
