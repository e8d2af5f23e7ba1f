/*
 * Writes the solver settings of stage play to the application's shared PhysicsWorld, so repeated
 * calls leave the same values.
 */
#include "stage/Physics2DSetting.h"

#include "engine/core/Application.h"
#include "engine/physics/PhysicsWorld.h"

void Physics2DSetting::Setup() {
    auto& world = engine::Application::Get().GetSystem<engine::PhysicsWorld>();
    world.SetVelocityIterations(4);
    world.SetPositionIterations(2);
    world.SetVelocityThreshold(0.0001f);
}
