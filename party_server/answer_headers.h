// The headers every answer of the party's host carries, a page or an error alike.
#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

namespace zt {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// Whether a browser may keep an answer: the party's pages and errors never, since they hold a room
// that ends; the browser edition's files until they change, asking again on each use.
enum class Keeping { Never, UntilChanged };

// The content policy, nosniff, no referrer and the caching `keeping` allows. `webSocketHost` is
// the checked ADDRESS:PORT a page may open its socket to; "" for an answer that opens none. A
// page that `compilesWebAssembly` (the browser edition's) may compile its core and nothing else.
HeaderList AnswerHeaders(const QByteArray& webSocketHost = {}, bool compilesWebAssembly = false,
                         Keeping keeping = Keeping::Never);

}  // namespace zt
