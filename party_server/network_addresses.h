// The addresses the party may listen on: the home network's, and the one of the default route's
// interface, which a phone on the same Wi-Fi reaches.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

namespace zt {

// The interface the default route goes out of, read from a /proc/net/route text; "" when there
// is no default route.
QString DefaultRouteInterface(const QString& routeTable);

// The IPv4 address of the default route's interface; 127.0.0.1 when there is none.
QHostAddress DefaultRouteAddress();

// Each of `addresses` on `port` as a browser writes it in Host and Origin: an IPv6 address in
// brackets, and on port 80 both bare (listed first, as the join address shows it) and with ":80".
// An address with a scope is left out: a browser's address bar takes none.
QStringList HostAuthorities(const QList<QHostAddress>& addresses, quint16 port);

// The IPv4 addresses of the interfaces that are up, the default route's first, loopback last.
QList<QHostAddress> HomeNetworkAddresses();

}  // namespace zt
