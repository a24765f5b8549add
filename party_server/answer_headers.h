// The headers every answer of the party's host carries, a page or an error alike.
#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

namespace zt {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// The content policy, nosniff, no referrer and no caching. `webSocketHost` is the checked
// ADDRESS:PORT a page may open its socket to; "" for an answer that runs no script. A page that
// `compilesWebAssembly` (the browser edition's) may compile its core and nothing else.
HeaderList AnswerHeaders(const QByteArray& webSocketHost = {}, bool compilesWebAssembly = false);

}  // namespace zt
