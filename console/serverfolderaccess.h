#pragma once
// CServerFolderAccess: the second base of every node below a server node; it keeps that server
// node and yields its store connection.
class CPBXServer;
class CAccessServer;

class CServerFolderAccess {
public:
    explicit CServerFolderAccess(CPBXServer* server) : m_server(server) {}
    // The server's access object; null without a server node or while it is not connected.
    CAccessServer* GetAccessServer() const;
    CPBXServer* GetServer() const { return m_server; }

protected:
    CPBXServer* m_server = nullptr;
};
