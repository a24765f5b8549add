// The addresses the party may listen on: the home network's, and the one of the default route's
// interface, which a phone on the same Wi-Fi reaches.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

namespace zt {

// The interface the default route goes out of, read from a /proc/net/route text; "" when there
// is no default route.
QString DefaultRouteInterface(const QString& routeTable);

// The IPv4 address of the default route's interface; 127.0.0.1 when there is none.
QHostAddress DefaultRouteAddress();

// The IPv4 addresses of the interfaces that are up, the default route's first, loopback last.
QList<QHostAddress> HomeNetworkAddresses();

}  // namespace zt
