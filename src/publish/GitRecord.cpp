/*
 * Converts a GitPublishRecord to and from the JSON file kept in a branch's working-copy folder,
 * and names that folder. SaveGitRecord writes pages, ours and the publishes list through PagesJson
 * and WrittenJson. LoadGitRecord reads them back through ReadPages and ReadWritten, which reject
 * any value of the wrong JSON type, so a damaged file yields nullopt rather than a partial record.
 * A file that does not exist yields an empty record, so the first publish to a branch starts from
 * nothing.
 */
#include "publish/GitRecord.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "publish/PublishRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cctype>

namespace vantor {

namespace {

// Each page becomes a key whose value is the array of paths it uses, in the vector's order.
QJsonObject PagesJson(const GitPublishRecord::PageFiles& pages)
{
    QJsonObject object;
    for (const auto& [page, files] : pages) {
        QJsonArray list;
        for (const std::string& file : files) list.append(QString::fromStdString(file));
        object[QString::fromStdString(page)] = list;
    }
    return object;
}

QJsonObject WrittenJson(const GitPublishRecord::Written& ours)
{
    QJsonObject object;
    for (const auto& [path, blob] : ours) object[QString::fromStdString(path)] = QString::fromStdString(blob);
    return object;
}

// A missing key (undefined) reads as an empty map and succeeds; null, a number or an array fails.
// Entries are added into pages, which the caller passes in empty.
bool ReadPages(const QJsonValue& value, GitPublishRecord::PageFiles& pages)
{
    if (!value.isObject() && !value.isUndefined()) return false;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isArray()) return false;
        // operator[] makes the page's entry even when its array is empty, so a page that uses no
        // files survives a save and a load.
        std::vector<std::string>& files = pages[it.key().toStdString()];
        for (const QJsonValue& file : it.value().toArray()) {
            if (!file.isString()) return false;
            files.push_back(file.toString().toStdString());
        }
    }
    return true;
}

bool ReadWritten(const QJsonValue& value, GitPublishRecord::Written& ours)
{
    if (!value.isObject() && !value.isUndefined()) return false;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) return false;
        ours[it.key().toStdString()] = it.value().toString().toStdString();
    }
    return true;
}

} // namespace

// Host characters other than letters, digits, '.' and '-' become '_' so the host can name a
// folder. The first 16 hex digits of the hash of address, newline and branch keep two branches, or
// two addresses on one host, apart; e.g. host "git.example.org:22" gives "git.example.org_22-"
// followed by 16 hex digits.
std::string GitWorkFolder(const std::string& host, const std::string& address, const std::string& branch)
{
    std::string safeHost;
    for (char c : host) safeHost += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') ? c : '_';
    return ProgramStateFolder() + "/git/" + safeHost + "-" + Sha256Hex(address + '\n' + branch).substr(0, 16);
}

std::string GitRecordFile(const std::string& workFolder)
{
    return workFolder + "/published.json";
}

std::optional<GitPublishRecord> LoadGitRecord(const std::string& file)
{
    GitPublishRecord record;
    // A missing file is not an error: the empty record is returned.
    if (!FileExists(file)) return record;
    const std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes), &error);
    // Invalid JSON, or a top level that is not an object, counts as damaged.
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject root = document.object();
    if (!ReadPages(root["pages"], record.pages) || !ReadWritten(root["ours"], record.ours)) return std::nullopt;
    // A "publishes" that is absent or not an array reads as no publishes; each entry that is there
    // must be an object with a non-empty commit.
    for (const QJsonValue& value : root["publishes"].toArray()) {
        if (!value.isObject()) return std::nullopt;
        const QJsonObject object = value.toObject();
        GitPublishRecord::Publish publish;
        publish.commit = object["commit"].toString().toStdString();
        // A missing "page" reads as the empty string, which LastGitPublishOf treats as an older
        // record.
        publish.page = object["page"].toString().toStdString();
        if (publish.commit.empty() || !ReadPages(object["pages"], publish.pages) || !ReadWritten(object["ours"], publish.ours))
            return std::nullopt;
        record.publishes.push_back(std::move(publish));
    }
    return record;
}

bool SaveGitRecord(const std::string& file, const GitPublishRecord& record)
{
    QJsonObject root;
    root["pages"] = PagesJson(record.pages);
    root["ours"] = WrittenJson(record.ours);
    QJsonArray publishes;
    for (const GitPublishRecord::Publish& publish : record.publishes) {
        QJsonObject object;
        object["commit"] = QString::fromStdString(publish.commit);
        // An empty page is left out of the file and loads back as empty.
        if (!publish.page.empty()) object["page"] = QString::fromStdString(publish.page);
        object["pages"] = PagesJson(publish.pages);
        object["ours"] = WrittenJson(publish.ours);
        publishes.append(object);
    }
    root["publishes"] = publishes;
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // The file gets permissions 0600, readable and writable by its owner only; the result is false
    // when the write fails.
    return bool(WriteFileAtomically(file, std::string_view(bytes.constData(), std::size_t(bytes.size())), 0600));
}

} // namespace vantor
