/*
 * Checks that the registry takes one kind per node type and per server slot, finds kinds by type
 * and lists a server's children in slot order. The first two tests fill registries of their own;
 * the last one only reads the module's shared registry, which must already be filled when it runs.
 */
#include "console/nodekindregistry.h"

#include "console/coreids.h"
#include "console/pbxserver.h"
#include "platform/com/unknwn.h"

#include <gtest/gtest.h>

namespace {
constexpr GUID kAlpha = MakeGuid("0c1e6a30-0000-4000-8000-000000000001");
constexpr GUID kBeta = MakeGuid("0c1e6a30-0000-4000-8000-000000000002");
constexpr GUID kGamma = MakeGuid("0c1e6a30-0000-4000-8000-000000000003");

CFolder* MakeNothing(SnapinRootState*, CPBXServer*)
{
    return nullptr;
}

CNodeKind Kind(const GUID& type, int slot)
{
    return CNodeKind{.nodeType = type, .nameId = 1, .serverSlot = slot, .createServerChild = &MakeNothing};
}
} // namespace

TEST(NodeKindRegistry, ServerChildrenComeInSlotOrderWhateverTheRegistrationOrder)
{
    CNodeKindRegistry registry;
    EXPECT_TRUE(registry.Register(Kind(kAlpha, CPBXServer::SlotRelations)));
    EXPECT_TRUE(registry.Register(Kind(kBeta, CPBXServer::SlotUsers)));
    // Slot -1 means no place under a server: the kind is registered and can be found, but
    // ServerChildren leaves it out, so three kinds give two children.
    CNodeKind noPlace = Kind(kGamma, -1);
    EXPECT_TRUE(registry.Register(noPlace));
    const auto children = registry.ServerChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->nodeType, kBeta);
    EXPECT_EQ(children[1]->nodeType, kAlpha);
    EXPECT_NE(registry.Find(kGamma), nullptr);
}

TEST(NodeKindRegistry, TheFirstRegistrationOfATypeOrSlotStands)
{
    CNodeKindRegistry registry;
    ASSERT_TRUE(registry.Register(Kind(kAlpha, CPBXServer::SlotUsers)));
    // Here the type is taken and the slot free; the kBeta kind below has a new type and a taken
    // slot. Each refusal thus has a single cause.
    CNodeKind sameType = Kind(kAlpha, CPBXServer::SlotGroups);
    sameType.nameId = 2;
    EXPECT_FALSE(registry.Register(sameType));
    EXPECT_FALSE(registry.Register(Kind(kBeta, CPBXServer::SlotUsers)));
    EXPECT_EQ(registry.Find(kAlpha)->nameId, 1u);
    EXPECT_EQ(registry.Find(kBeta), nullptr);
    EXPECT_EQ(registry.ServerChildren().size(), 1u);
}

TEST(NodeKindRegistry, EveryServerChildSlotIsFilledByTheFolders)
{
    // The module's registry, as the folders filled it: one kind for each child of a server.
    const auto children = CNodeKindRegistry::Instance().ServerChildren();
    // Must hold before the loop, which indexes children up to SlotCount - 1.
    ASSERT_EQ(children.size(), static_cast<size_t>(CPBXServer::SlotCount));
    for (int slot = 0; slot < CPBXServer::SlotCount; ++slot) EXPECT_EQ(children[slot]->serverSlot, slot);
    // The server folder describes the server node's sheet.
    const CNodeKind* server = CNodeKindRegistry::Instance().Find(NODETYPE_SERVER);
    ASSERT_NE(server, nullptr);
    EXPECT_NE(server->makeSheet, nullptr);
}
