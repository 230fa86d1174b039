#pragma once
// Questions about what a user may do that the users node and its pages ask the store.
class CAccessCDS;

// Whether the user's feature profile enables call routing by rules.
bool IsCallRoutingEnabled(CAccessCDS* access, int userId);
