#pragma once
// What a publish sends, replaces, deletes and keeps, worked out from the files of the page, the
// record of what was sent before and what the server's folders hold now. Plain data: no
// connection, so that the rules can be tested and `publish --dry-run` can show them.

#include "publish/PublishRecord.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vantor {

struct SiteFile {
    std::string local;   // the file read here
    std::string remote;  // its path below the server's directory
    long long size = -1; // -1: it cannot be read here
    std::string sha256;
    bool page = false;
};

// The files the server holds, by remote path, with their sizes (-1: not told).
using RemoteSizes = std::map<std::string, long long>;

struct PublishPlan {
    std::vector<SiteFile> send;        // pictures and backgrounds first, the page last
    std::set<std::string> replaced;    // those of `send` the server holds now
    std::vector<SiteFile> unchanged;   // sent before, as they are here, and whole on the server
    std::vector<std::string> remove;   // sent by us earlier, and no page published there uses them
    PublishedFiles after;              // the record's files once all is done
};

// `files` in the order of the upload list, the page among them (SiteFile::page).
PublishPlan PlanPublish(const std::vector<SiteFile>& files, const PublishedFiles& record, const RemoteSizes& server);
// The remote folders whose listings the plan needs: those of the files and of the record.
std::set<std::string> FoldersOf(const std::vector<SiteFile>& files, const PublishedFiles& record);
// The folder part of a remote path ("" for one in the server's directory).
std::string RemoteFolder(const std::string& remote);

} // namespace vantor
