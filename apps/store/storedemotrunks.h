#pragma once
// The demo's trunks: the settings of the demo trunk groups, an analogue, an ENUM and a SIP-gateway
// group besides them, and trunks of every kind (one logged in, one disabled) with direct dial-in
// and multiple-number ranges and SIP addresses that cover some demo public numbers, line-out
// replacements, and a link trunk to the Hamburg branch that publishes groups.
namespace ZConfigStore { class CMLibManager; }

class CStoreDemoTrunks {
public:
    static void Fill(ZConfigStore::CMLibManager& manager);
};
