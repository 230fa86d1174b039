#pragma once
// Roles that allow changes where the console separates seeing an area from changing it: the
// number mappings are shown with role 5 and changed with role 6, trunks shown with 11 and
// changed with 12.
namespace ZConfigStore {

constexpr int CMRoleNumberMappingsChange = 6;
constexpr int CMRoleTrunksChange = 12;

} // namespace ZConfigStore
