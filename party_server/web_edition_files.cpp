// The browser edition's folder in memory: each body is hashed once, when the folder is read, so a
// request is answered without the disk and a browser's copy is confirmed by its ETag alone.
#include "party_server/web_edition_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <iterator>

namespace zt {
namespace {

QByteArray WebEditionType(const QString& path) {
    static const QHash<QString, QByteArray> types = {
        {"html", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"json", "application/json"},
        {"webmanifest", "application/manifest+json"},
        {"svg", "image/svg+xml"},
        {"wasm", "application/wasm"},
    };
    // A story is bytes the core decodes itself, UTF-8 or Windows-1252.
    return types.value(QFileInfo(path).suffix(), "application/octet-stream");
}

std::optional<WebFileBody> BodyOf(const QString& path, const QByteArray& encoding) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    WebFileBody body{file.readAll(), encoding, {}};
    body.etag = '"' +
                QCryptographicHash::hash(body.bytes, QCryptographicHash::Sha256).left(8).toHex() +
                '"';
    return body;
}

// The suffixes of a file's compressed copies beside it, and the Content-Encoding each is sent
// with. Brotli's first: the smaller of the two is taken when the browser weighs them alike.
constexpr std::pair<const char*, const char*> kCopies[] = {{".br", "br"}, {".gz", "gzip"}};

// The weight (0 to 1) that an Accept-Encoding header gives `coding`, by its name or by "*"; 0
// when it names neither.
double EncodingWeight(QByteArrayView acceptEncoding, QByteArrayView coding) {
    std::optional<double> named;
    std::optional<double> anyOther;
    for (const QByteArray& item : acceptEncoding.toByteArray().split(',')) {
        const QList<QByteArray> parts = item.split(';');
        const QByteArray name = parts.front().trimmed();
        double weight = 1;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QByteArray parameter = parts[i].trimmed();
            if (!parameter.startsWith("q=") && !parameter.startsWith("Q=")) continue;
            bool read = false;
            weight = parameter.mid(2).toDouble(&read);
            if (!read || weight < 0 || weight > 1) weight = 0;  // an unclear weight takes nothing
        }
        if (name.compare(coding, Qt::CaseInsensitive) == 0) named = weight;
        if (name == "*") anyOther = weight;
    }
    return named.value_or(anyOther.value_or(0));
}

// Whether an If-None-Match header lists `etag` (compared weakly, as that header is) or is "*".
bool NoneMatchLists(QByteArrayView ifNoneMatch, QByteArrayView etag) {
    for (const QByteArray& listed : ifNoneMatch.toByteArray().split(',')) {
        QByteArray tag = listed.trimmed();
        if (tag == "*") return true;
        if (tag.startsWith("W/")) tag = tag.mid(2);
        if (!tag.isEmpty() && tag == etag) return true;
    }
    return false;
}

}  // namespace

WebEditionFiles WebEditionFiles::Read(const QString& folder) {
    WebEditionFiles read;
    const QDir root(folder);
    QSet<QString> names;
    QDirIterator found(folder, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext()) names.insert(root.relativeFilePath(found.next()));
    for (const QString& name : std::as_const(names)) {
        const bool isCopy = std::any_of(std::begin(kCopies), std::end(kCopies), [&](auto copy) {
            return name.endsWith(copy.first) &&
                   names.contains(name.chopped(QLatin1String(copy.first).size()));
        });
        if (isCopy) continue;
        std::optional<WebFileBody> plain = BodyOf(root.filePath(name), {});
        if (!plain) continue;
        File file{WebEditionType(name), std::move(*plain), {}};
        for (const auto& [suffix, encoding] : kCopies) {
            if (!names.contains(name + suffix)) continue;
            if (std::optional<WebFileBody> copy = BodyOf(root.filePath(name + suffix), encoding))
                file.copies.append(std::move(*copy));
        }
        read.files_.insert(name, std::move(file));
    }
    return read;
}

std::optional<WebFileAnswer> WebEditionFiles::Answer(const QString& name,
                                                     QByteArrayView acceptEncoding,
                                                     QByteArrayView ifNoneMatch) const {
    const auto found = files_.constFind(name);
    if (found == files_.cend()) return std::nullopt;
    const WebFileBody& body = Chosen(*found, acceptEncoding);
    return WebFileAnswer{found->type, body, !found->copies.isEmpty(),
                         NoneMatchLists(ifNoneMatch, body.etag)};
}

const WebFileBody& WebEditionFiles::Chosen(const File& file, QByteArrayView acceptEncoding) {
    const WebFileBody* chosen = &file.plain;
    double best = 0;
    for (const WebFileBody& copy : file.copies) {
        const double weight = EncodingWeight(acceptEncoding, copy.encoding);
        if (weight > best) {
            best = weight;
            chosen = &copy;
        }
    }
    return *chosen;
}

}  // namespace zt
