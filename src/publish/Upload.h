#pragma once
// The files a page needs on the server: every file that a "src" or "background" attribute of
// the page's HTML file refers to, found by reading the HTML text.
//
// Only files inside the site folder are listed, under names that stay inside the server's
// directory: a reference that is absolute, has a drive letter, climbs with "..", starts with
// "~", holds control characters, or is a "file:///" address outside the site folder is left
// out. A "file:///" address inside the site folder is listed under its path below the site
// folder.

#include <string>
#include <string_view>
#include <vector>

namespace vantor {

struct ResourceDetail {
    std::string LocalPath;    // the file's full local path; a file already listed is not added again
    std::string RelativePath; // the reference as written in the HTML, relative to the site folder

    bool operator==(const ResourceDetail&) const = default;
};

using UploadList = std::vector<ResourceDetail>;

// The files of the page document's HTML file (its base name + ".html" in the site folder):
// first those of "src" attributes in page order, then those of "background" attributes. A
// missing HTML file gives an empty list. An empty document path gives an empty list; the
// caller keeps its old list in that case. An HTML file that is not an ordinary file, or is too
// large, is not read: the list is empty and `problem`, when given, says why.
UploadList CollectUploadFiles(std::string_view documentPath, std::string_view htmlFolder,
                              std::string* problem = nullptr);
// The same for a page's HTML text that is not (yet) in its file `htmlFile`.
UploadList CollectUploadFilesOf(std::string_view html, std::string_view htmlFile, std::string_view htmlFolder);

// Cuts out every comment ("!--" ... "-->") whose inner text holds a "<" and a ">", from the
// character before "!--" through "-->"; other comments stay.
std::string RemoveTagComments(std::string_view text);

// Adds the file of every value of the attribute `name` (lower case) in the text to the list,
// except values that contain "http://". One left-to-right pass over the text.
void ScanAttribute(std::string_view text, std::string_view name, std::string_view htmlFile,
                   std::string_view htmlFolder, UploadList& list);

// Adds the file a reference of the HTML file names, unless it is listed already or lies
// outside the site folder. Returns whether it was added.
bool AddReference(std::string_view reference, std::string_view htmlFile, std::string_view htmlFolder,
                  UploadList& list);

// "file:///C|/My Pictures/cat.gif" -> "C:/My Pictures/cat.gif"; "file:///home/u/cat.gif" ->
// "/home/u/cat.gif".
std::string FileUrlToPath(std::string_view address);

// Whether a relative path names a place inside the site folder and inside the server's
// directory (see above).
bool IsSafeRelativeReference(std::string_view relativePath);

// What the upload sends for an entry: the remote name is RelativePath in lower case with "/"
// separators, relative to the server's directory; the local file is RelativePath in lower case
// below the site folder, looked up without regard to letter case when it is not there as written.
std::string UploadRemoteName(const ResourceDetail& entry);
std::string UploadLocalFile(std::string_view htmlFolder, const ResourceDetail& entry);

} // namespace vantor
