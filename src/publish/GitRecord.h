#pragma once
// What the publishes from this computer wrote into a git repository's branch, kept beside the
// working copy in the program's state folder ("published.json"): which files each published page
// uses, the contents we wrote (so that only our own files are ever removed), and the state
// before each of the last publishes (so that "Undo this publish" can go back step by step).

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

struct GitPublishRecord {
    using PageFiles = std::map<std::string, std::vector<std::string>>; // page path -> paths it uses
    using Written = std::map<std::string, std::string>;                // path -> blob id we wrote

    struct Publish {
        std::string commit; // the commit that publish made
        std::string page;   // the page it published, as a path in the repository ("" in older records)
        PageFiles pages;    // the record as it was before that publish
        Written ours;

        bool operator==(const Publish&) const = default;
    };

    PageFiles pages;
    Written ours;
    std::vector<Publish> publishes; // oldest first, at most kKeptPublishes

    static constexpr std::size_t kKeptPublishes = 5;

    bool operator==(const GitPublishRecord&) const = default;
};

// The working copy's folder for a repository's branch: below
// "$XDG_STATE_HOME/Vantor Express/git/" (default "~/.local/state"), named by the host and a
// hash of the address and the branch.
std::string GitWorkFolder(const std::string& host, const std::string& address, const std::string& branch);
// The record's file in a working copy's folder.
std::string GitRecordFile(const std::string& workFolder);

// A missing file is an empty record; a damaged one is nothing (and is not overwritten by a
// publish, which then fails: the user's history of publishes is not thrown away silently).
std::optional<GitPublishRecord> LoadGitRecord(const std::string& file);
bool SaveGitRecord(const std::string& file, const GitPublishRecord& record);

} // namespace vantor
