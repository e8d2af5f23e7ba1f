#pragma once
// A fresh headless engine per test: deterministic 1/60 s frames, no window.

#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

class EngineTest : public ::testing::Test {
  protected:
    engine::Application app{std::make_unique<engine::HeadlessBackend>()};
};
