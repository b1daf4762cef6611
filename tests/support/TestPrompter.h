#pragma once
// A script prompter installed for one test: boxes are answered from the
// script, and a box the script did not expect fails the test when the
// prompter goes out of scope (it was answered with Escape meanwhile).

#include "core/boxes/ScriptPrompter.h"

namespace orv::test {

class TestPrompter : public ScriptPrompter {
public:
    TestPrompter();
    ~TestPrompter() override;
};

} // namespace orv::test
