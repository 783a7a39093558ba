/*
 * Sends, lists, renames and measures remote files through the FtpClient::Impl libcurl handle, over
 * FTP or SFTP. Each operation checks the session with Ready, checks the remote name, turns it into
 * a URL path with UrlPath, sets libcurl options inside a lambda given to Execute, and maps the
 * resulting Outcome to a TransferResult through Refused or Failed. Store lends its open local file
 * to the ReadSource callback through the shared `source` member for one Execute call at a time.
 * FTP commands that may be refused without failing the request carry a leading "*", and the
 * server's last reply is then read from lastReply under traceMutex.
 */
#include "publish/FtpSession.h"

#include "publish/RemoteListing.h"

namespace vantor {

namespace {

// A local file opened for sending, closed again when it goes out of scope.
class SourceFile {
public:
    // On any failure file_ stays null and problem_ holds the message, so callers test File()
    // before use; a directory or FIFO opens but fails the S_ISREG test and is closed here.
    explicit SourceFile(const std::string& path)
    {
        // Opened without waiting (a FIFO would block a plain open) and sent only when it is a file.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            problem_ = "Cannot open " + path + ": " + std::strerror(errno);
            return;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            problem_ = "Cannot read " + path + ": not a file.";
            return;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // On success the FILE owns the descriptor; on failure the descriptor is still open and is
        // closed below.
        file_ = ::fdopen(fd, "rb");
        if (!file_) {
            problem_ = "Cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return;
        }
        // The size is taken from fstat at open time and is the length announced to the server
        // through CURLOPT_INFILESIZE_LARGE.
        size_ = info.st_size;
    }
    ~SourceFile()
    {
        if (file_) std::fclose(file_);
    }
    // Copying would let two objects fclose the same FILE.
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    FILE* File() const { return file_; }
    long long Size() const { return size_; }
    const std::string& Problem() const { return problem_; }

private:
    FILE* file_ = nullptr;
    long long size_ = 0;
    std::string problem_;
};

} // namespace

TransferResult FtpClient::Impl::Store(std::string localFile, std::string remoteFile, bool binary, long long* sizeOnServer)
{
    // Set to -1 first so every early return, and a server that never reports the size, leaves -1.
    if (sizeOnServer) *sizeOnServer = -1;
    if (TransferResult ready = Ready(false); !ready) return ready;
    transferred = 0;
    if (TransferResult ready = Ready(true); !ready) return ready;
    // A name ending in '/' names a folder and cannot receive a file.
    if (!ValidRemotePath(remoteFile) || remoteFile.back() == '/')
        return Refused(TransferFailure::BadName, "The remote file name \"" + remoteFile + "\" cannot be sent.", remoteFile);
    const SourceFile source(localFile);
    if (!source.File()) return Refused(TransferFailure::LocalFile, source.Problem(), remoteFile);
    const std::string urlPath = UrlPath(remoteFile);
    // Over FTP the server tells the size it stored in the same request, right after the transfer.
    curl_slist* after = nullptr;
    // SIZE runs after the upload in the same request; the "*" keeps a server without SIZE from
    // failing an upload that worked. SFTP has no such command, so it asks afterwards through
    // RemoteSize.
    if (sizeOnServer && protocol != FtpProtocol::Sftp) after = curl_slist_append(after, ("*SIZE " + CommandPath(remoteFile)).c_str());
    Outcome outcome;
    // At most two attempts: the second runs only when the first got a malformed passive-mode reply
    // and active mode was not already on.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A failed first attempt may have read part of the file, so reading starts again from the
        // beginning and the count restarts at zero.
        std::rewind(source.File());
        transferred = 0;
        this->source = source.File();
        outcome = Execute([&] {
            Prepare(urlPath);
            curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Impl::ReadSource);
            curl_easy_setopt(easy, CURLOPT_READDATA, this);
            curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(source.Size()));
            // Text mode is requested from FTP for non-binary files; SFTP has no transfer type.
            if (protocol != FtpProtocol::Sftp) curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, binary ? 0L : 1L);
            if (after) curl_easy_setopt(easy, CURLOPT_POSTQUOTE, after);
        });
        this->source = nullptr;
        // A server that refuses passive mode gets active mode, for the rest of the session.
        const bool passiveRefused = outcome.code == CURLE_FTP_WEIRD_PASV_REPLY || outcome.code == CURLE_FTP_WEIRD_227_FORMAT;
        if (outcome.cancelled || !passiveRefused || active) break;
        active = true;
    }
    // The list is freed only after both attempts, because CURLOPT_POSTQUOTE refers to it during
    // each Execute.
    curl_slist_free_all(after);
    if (outcome.cancelled || outcome.code != CURLE_OK) return Failed(outcome, Step::Store, remoteFile);
    if (!sizeOnServer) return TransferResult::Success();
    if (protocol == FtpProtocol::Sftp) return RemoteSize(remoteFile, *sizeOnServer);
    std::lock_guard lock(traceMutex);
    // With reply "213 1024" the digits after the four-character prefix give 1024; any other final
    // reply leaves -1.
    if (outcome.reply == 213 && lastReply.size() > 4) *sizeOnServer = std::atoll(lastReply.c_str() + 4); // "213 <size>"
    return TransferResult::Success();
}

TransferResult FtpClient::Impl::List(std::string_view folder, std::vector<RemoteEntry>& entries)
{
    entries.clear();
    if (TransferResult ready = Ready(true); !ready) return ready;
    const std::string subject(folder);
    if (HasControlCharacter(folder))
        return Refused(TransferFailure::BadName, "The folder name holds a control character.", subject);
    std::string urlPath = UrlPath(folder);
    // A trailing '/' makes libcurl list the folder instead of fetching a file.
    if (urlPath.empty() || urlPath.back() != '/') urlPath += '/';
    std::string text;
    if (protocol != FtpProtocol::Sftp) {
        Outcome outcome = Fetch(urlPath, "MLSD", text);
        if (outcome.cancelled) return Failed(outcome, Step::Directory, subject);
        if (outcome.code == CURLE_OK) {
            entries = ParseMlsd(text);
            return TransferResult::Success();
        }
        // Only replies 500, 502 and 504, which mean the command is unknown or not implemented,
        // lead to the older listing; any other failure is returned.
        if (outcome.reply != 500 && outcome.reply != 502 && outcome.reply != 504)
            return Failed(outcome, Step::Directory, subject);
    }
    // No MLSD (or SFTP): the names, then the long listing for the sizes.
    Outcome outcome = Fetch(urlPath, protocol == FtpProtocol::Sftp ? "" : "NLST", text);
    if (outcome.cancelled || outcome.code != CURLE_OK) return Failed(outcome, Step::Directory, subject);
    const std::vector<std::string> names = ParseNameListing(text);
    outcome = Fetch(urlPath, nullptr, text);
    if (outcome.cancelled || outcome.code != CURLE_OK) return Failed(outcome, Step::Directory, subject);
    // Sizes come from the long listing and are matched against the names fetched first.
    entries = ParseLongListing(text, names);
    return TransferResult::Success();
}

TransferResult FtpClient::Impl::Rename(std::string_view from, std::string_view to)
{
    if (TransferResult ready = Ready(true); !ready) return ready;
    const std::string subject(to);
    if (!ValidRemotePath(from) || !ValidRemotePath(to))
        return Refused(TransferFailure::BadName, "The file name is empty or holds a control character.", subject);
    curl_slist* quote = nullptr;
    if (protocol == FtpProtocol::Sftp) {
        // SFTP renames through libcurl's own "rename" quote command, with both paths quoted.
        quote = curl_slist_append(quote, ("rename " + SftpQuoted(CommandPath(from)) + " " + SftpQuoted(CommandPath(to))).c_str());
    } else {
        // Each refusal must not close the control connection ("*"); RNTO's answer tells.
        quote = curl_slist_append(quote, ("*RNFR " + CommandPath(from)).c_str());
        quote = curl_slist_append(quote, ("*RNTO " + CommandPath(to)).c_str());
    }
    const Outcome outcome = Execute([&] {
        Prepare("");
        // No transfer is made; the request exists only to run the quote commands.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(easy, CURLOPT_QUOTE, quote);
    });
    curl_slist_free_all(quote);
    if (outcome.cancelled) return Failed(outcome, Step::Command, subject);
    // An SFTP refusal fails the request with CURLE_QUOTE_ERROR; the "*" FTP commands let the
    // request succeed, so a reply outside 200–399 marks the refusal, e.g. RNTO answered with 553.
    const bool refused = protocol == FtpProtocol::Sftp ? outcome.code == CURLE_QUOTE_ERROR
                                                       : outcome.code == CURLE_OK && (outcome.reply < 200 || outcome.reply >= 400);
    if (refused) {
        std::string words;
        {
            std::lock_guard lock(traceMutex);
            words = lastReply;
        }
        // The server's own words come first, then libcurl's error text, then a fixed sentence.
        if (words.empty()) words = errorBuffer[0] ? errorBuffer : "the server refused it";
        return Refused(TransferFailure::RenameRefused, std::move(words), subject);
    }
    if (outcome.code != CURLE_OK) return Failed(outcome, Step::Command, subject);
    return TransferResult::Success();
}

TransferResult FtpClient::Impl::RemoteSize(std::string_view path, long long& size)
{
    size = -1;
    if (TransferResult ready = Ready(true); !ready) return ready;
    const std::string subject(path);
    if (!ValidRemotePath(path) || path.back() == '/')
        return Refused(TransferFailure::BadName, "The file name is empty or holds a control character.", subject);
    const std::string urlPath = UrlPath(path);
    // Stays -1 if libcurl cannot learn the size.
    curl_off_t length = -1;
    const Outcome outcome = Execute([&] {
        Prepare(urlPath);
        // With no body, libcurl only asks for the file's size and does not download it.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        if (protocol != FtpProtocol::Sftp) curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, 0L); // SIZE in image type
    });
    if (outcome.cancelled || outcome.code != CURLE_OK) return Failed(outcome, Step::Command, subject);
    // libcurl reports -1 when the server gave no size, which becomes a refusal rather than a size.
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0)
        return Refused(TransferFailure::CommandRefused, "The server did not tell the size of the file.", subject);
    size = static_cast<long long>(length);
    return TransferResult::Success();
}

} // namespace vantor
