// The browser edition's files as the host serves them at /play/: read into memory once, each with
// the gzip and Brotli copies the build made beside it and an ETag for each of those bodies.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace zt {

// One body of a file as it is sent: the file itself, or one of its compressed copies.
struct WebFileBody {
    QByteArray bytes;
    QByteArray encoding;  // the Content-Encoding: "br", "gzip", or "" for the file itself
    QByteArray etag;      // quoted, from a hash of `bytes`
};

// What a request for a file is answered with.
struct WebFileAnswer {
    QByteArray type;
    WebFileBody body;
    bool compressible = false;  // there is a copy to choose by Accept-Encoding: the answer Varies
    bool notModified = false;   // the browser holds this body already (If-None-Match)
};

class WebEditionFiles {
  public:
    // Every file under `folder` by its name there; NAME.gz and NAME.br beside a NAME are its
    // compressed copies, not files of their own.
    static WebEditionFiles Read(const QString& folder);

    // The answer for `name` to a request with these Accept-Encoding and If-None-Match headers;
    // none when there is no such file.
    std::optional<WebFileAnswer> Answer(const QString& name, QByteArrayView acceptEncoding,
                                        QByteArrayView ifNoneMatch) const;

  private:
    struct File {
        QByteArray type;
        WebFileBody plain;
        QList<WebFileBody> copies;  // the compressed copies, Brotli's first
    };
    // The copy of `file` the browser weighs highest, Brotli's on a tie; the file itself when it
    // takes neither.
    static const WebFileBody& Chosen(const File& file, QByteArrayView acceptEncoding);

    QHash<QString, File> files_;
};

}  // namespace zt
