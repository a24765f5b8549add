// The kernel's routing table names the default route's interface; Qt lists its addresses.
#include "party_server/network_addresses.h"

#include <QFile>
#include <QNetworkInterface>
#include <QRegularExpression>

namespace zt {
namespace {

constexpr unsigned kRouteUp = 0x1;  // RTF_UP

// An interface with no IPv4 address gives a null QHostAddress, which both callers test for before
// using it.
QHostAddress FirstIpv4(const QNetworkInterface& interface) {
    for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) return entry.ip();
    }
    return {};
}

}  // namespace

QString DefaultRouteInterface(const QString& routeTable) {
    // Columns: Iface Destination Gateway Flags ...; the first line is the heading.
    const QStringList lines = routeTable.split('\n', Qt::SkipEmptyParts);
    // Starts at 1 to pass over the heading; an empty table or a heading alone never enters the
    // loop.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        // Guards the reads of fields[1] and fields[3] below against a short row.
        if (fields.size() < 4) continue;
        bool flagsRead = false;
        // The table writes flags in hexadecimal without a prefix: "0003" reads as 3, and 3 & 0x1
        // is 1, so that route is up.
        const unsigned flags = fields[3].toUInt(&flagsRead, 16);
        if (fields[1] == "00000000" && flagsRead && (flags & kRouteUp) != 0) return fields[0];
    }
    return {};
}

QHostAddress DefaultRouteAddress() {
    QFile routes("/proc/net/route");
    if (routes.open(QIODevice::ReadOnly)) {
        const QString name = DefaultRouteInterface(QString::fromLatin1(routes.readAll()));
        const QHostAddress address = FirstIpv4(QNetworkInterface::interfaceFromName(name));
        if (!name.isEmpty() && !address.isNull()) return address;
    }
    // Reached when the table can't be opened, names no default route, or names an interface
    // without IPv4.
    return QHostAddress(QHostAddress::LocalHost);
}

QStringList HostAuthorities(const QList<QHostAddress>& addresses, quint16 port) {
    constexpr quint16 kDefaultHttpPort = 80;
    QStringList hosts;
    for (const QHostAddress& address : addresses) {
        if (!address.scopeId().isEmpty()) continue;
        // Brackets keep an IPv6 address's own colons apart from the port's: ::1 on 8080 becomes
        // "[::1]:8080".
        const QString name = address.protocol() == QAbstractSocket::IPv6Protocol
                                 ? "[" + address.toString() + "]"
                                 : address.toString();
        if (port == kDefaultHttpPort) hosts.append(name);
        hosts.append(name + ":" + QString::number(port));
    }
    return hosts;
}

QList<QHostAddress> HomeNetworkAddresses() {
    QList<QHostAddress> addresses;
    const QHostAddress preferred = DefaultRouteAddress();
    // Loopback here is DefaultRouteAddress's fallback; adding it would put it first and, with the
    // append at the end, twice.
    if (!preferred.isLoopback()) addresses.append(preferred);
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp) ||
            interface.flags().testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        const QHostAddress address = FirstIpv4(interface);
        // The default route's interface comes round again in this loop, so its address is already
        // listed.
        if (!address.isNull() && !addresses.contains(address)) addresses.append(address);
    }
    // Added unconditionally, so the list is never empty.
    addresses.append(QHostAddress(QHostAddress::LocalHost));
    return addresses;
}

}  // namespace zt
