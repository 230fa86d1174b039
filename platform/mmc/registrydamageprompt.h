#pragma once
// At start-up: a registry file that cannot be read is never written over, so the console would
// run without saving its settings. The administrator is told which file it is and may start
// afresh (the damaged file is kept beside it).
class CRegistryDamagePrompt {
public:
    // Asks once for each damaged hive; returns the number of hives that are still damaged.
    static int Run();
};
