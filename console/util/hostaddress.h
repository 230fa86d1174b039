#pragma once
// Host names, IPv4 addresses in network byte order, and whether two server names denote one computer.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

#include <QHostAddress>
#include <QList>
#include <vector>

// A name that begins with a letter is resolved (its first IPv4 address, 0 when none); any other
// text is read as dotted digits (INADDR_NONE when it is none).
DWORD ResolveHostToIPv4(CString host);
// The address, followed by every IPv4 address of this computer when it is 127.0.0.1 or one of them.
void GetHostAddressList(std::vector<DWORD>* out, DWORD address);
// "host:port" split at the last ':' when only digits follow it (port 0 for none); otherwise the
// whole trimmed text is the host. An IPv6 address without brackets has no port.
void SplitHostAndPort(CString text, CString* host, int* port);
// This computer's host name.
CString* GetLocalHostName(CString* out);
// The host's official (canonical) name; empty when it can't be resolved.
QString GetCanonicalHostName(const QString& host);
// The first IPv4 address of a server name or address text, dotted; empty when it has none or the
// look-up does not answer within the given seconds.
QString GetServerIPv4Text(const QString& name, int waitSeconds);
// Exactly four pieces of 1 to 3 digits, each 0..255: value := a<<24 | b<<16 | c<<8 | d. Otherwise
// FALSE with value unchanged.
BOOL ParseDottedQuad(CString text, DWORD* value);
// The dotted form of value (a<<24 | b<<16 | c<<8 | d): "a.b.c.d".
CString FormatDottedQuad(DWORD value);

// The look-ups above open the network library at their first call (consolenetwork.h); the two
// below, on address lists, are defined in it.

// The usable addresses (IPv4 and IPv6) of a server name, widened by every address of this
// computer when one of them is a loopback address or this computer's own.
QList<QHostAddress> GetServerAddresses(const CString& name);
// TRUE when two server names denote the same computer: the same name (ignoring case), or
// address sets that share an address. A name that does not resolve matches only itself.
BOOL IsSameServer(const CString& nameA, const QList<QHostAddress>& addressesA, const CString& nameB,
                  const QList<QHostAddress>& addressesB);
BOOL IsSameServer(const CString& nameA, const CString& nameB);
