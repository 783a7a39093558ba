/*
 * Works out a publish without touching the server. PlanPublish puts the page after every other
 * file and sorts each file into send or unchanged by comparing it with the record and with the
 * server's sizes. It also builds the record as it will be afterwards, and files that no page uses
 * any more fall into remove. FoldersOf and RemoteFolder name the remote folders whose listings
 * supply those server sizes.
 */
#include "publish/PublishPlan.h"

#include <algorithm>

namespace vantor {

std::string RemoteFolder(const std::string& remote)
{
    const size_t slash = remote.rfind('/');
    // With no slash the file is in the server's directory: "graphics/cat.gif" gives "graphics",
    // and "MyPage.html" gives "".
    return slash == std::string::npos ? std::string() : remote.substr(0, slash);
}

std::set<std::string> FoldersOf(const std::vector<SiteFile>& files, const PublishedFiles& record)
{
    // The server's own directory is always among the folders, even when there are no files.
    std::set<std::string> folders{""};
    for (const SiteFile& file : files) folders.insert(RemoteFolder(file.remote));
    for (const auto& [remote, file] : record) folders.insert(RemoteFolder(remote));
    return folders;
}

PublishPlan PlanPublish(const std::vector<SiteFile>& files, const PublishedFiles& record, const RemoteSizes& server)
{
    PublishPlan plan;
    const auto page = std::find_if(files.begin(), files.end(), [](const SiteFile& f) { return f.page; });
    const std::string pageName = page == files.end() ? std::string() : page->remote;
    plan.after = record;
    // This page is first taken off every recorded file, so only the files it lists below get it
    // back; a file that only this page used ends with no page.
    for (auto& [remote, file] : plan.after) file.pages.erase(pageName);

    std::vector<SiteFile> ordered;
    std::set<std::string> seen;
    // Only the first file of each remote path is kept, and the page goes after all the others
    // wherever it stood in the list.
    for (const SiteFile& file : files)
        if (!file.page && seen.insert(file.remote).second) ordered.push_back(file);
    if (page != files.end() && seen.insert(page->remote).second) ordered.push_back(*page); // the page last

    for (const SiteFile& file : ordered) {
        const auto known = record.find(file.remote);
        const auto held = server.find(file.remote);
        // The server's copy counts as whole when the record knows it and its size is unknown (-1)
        // or equals the recorded one: recorded 12 and server 12 is whole, but server 11 sends it
        // again.
        const bool whole = held != server.end() && known != record.end() && (held->second < 0 || held->second == known->second.size);
        // A file that cannot be read here (size -1) is never the same, so it is always sent.
        const bool same = known != record.end() && file.size >= 0 && known->second.sha256 == file.sha256 &&
                          known->second.size == file.size;
        if (same && whole) {
            plan.unchanged.push_back(file);
        } else {
            plan.send.push_back(file);
            // Replaced includes any file the server holds at that path, whether it is ours or not.
            if (held != server.end()) plan.replaced.insert(file.remote);
        }
        PublishedFile& after = plan.after[file.remote];
        after.size = file.size;
        after.sha256 = file.sha256;
        after.pages.insert(pageName);
    }
    for (auto it = plan.after.begin(); it != plan.after.end();) {
        // Remove gets, in remote-path order, every recorded file that no page uses after this
        // publish; files of other pages keep their pages and stay.
        if (it->second.pages.empty()) {
            plan.remove.push_back(it->first);
            it = plan.after.erase(it);
        } else {
            ++it;
        }
    }
    return plan;
}

} // namespace vantor
