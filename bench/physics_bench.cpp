// One frame of a city block: bodies, vehicles, buildings, walkers on the navigation mesh and
// trigger volumes, as a busy level has them.
//
//   build/release/bench/cityfire_bench --benchmark_filter=PhysicsFrame
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/vehicle/VehicleAIDriver.h"
#include "engine/vehicle/VehicleController.h"

namespace cf {
namespace {

constexpr float kFrame = 1.f / 60.f;

void buildCity(int vehicles) {
    GameObject& ground = GameObject::create("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>()->setSize({240, 1, 240});
    ground.addComponent<NavWalkable>();

    // 40 buildings on a grid of blocks with streets 20 apart.
    for (int i = 0; i < 40; ++i) {
        GameObject& b = GameObject::create("Building" + std::to_string(i));
        const float x = static_cast<float>(i % 8) * 20.f - 70.f, z = static_cast<float>(i / 8) * 20.f - 40.f;
        b.transform().setPosition({x, 6.f, z});
        b.addComponent<BoxCollider>()->setSize({10, 12, 10});
    }
    // 30 trigger volumes along the streets.
    for (int i = 0; i < 30; ++i) {
        GameObject& t = GameObject::create("Trigger" + std::to_string(i));
        t.transform().setPosition({static_cast<float>(i % 6) * 20.f - 60.f, 1.f, static_cast<float>(i / 6) * 20.f - 50.f});
        auto* c = t.addComponent<BoxCollider>();
        c->setSize({4, 2, 4});
        c->setIsTrigger(true);
    }
    // 50 loose bodies: crates and barrels at rest and falling.
    for (int i = 0; i < 50; ++i) {
        GameObject& o = GameObject::create("Crate" + std::to_string(i));
        o.transform().setPosition({static_cast<float>(i % 10) * 3.f - 15.f, 0.5f + static_cast<float>(i / 10) * 1.5f, -60.f});
        if (i % 2) o.addComponent<BoxCollider>();
        else o.addComponent<SphereCollider>();
        o.addComponent<Rigidbody>()->setMass(20.f);
    }
    // Vehicles on a loop round the outer street.
    GameObject& route = GameObject::create("Route");
    const glm::vec3 corners[] = {{-80, 0, -60}, {80, 0, -60}, {80, 0, 60}, {-80, 0, 60}};
    for (glm::vec3 c : corners) GameObject::create("wp", &route.transform()).transform().setPosition(c);
    for (int i = 0; i < vehicles; ++i) {
        GameObject& car = GameObject::create("Car" + std::to_string(i));
        car.transform().setPosition({-80.f + static_cast<float>(i % 20) * 8.f, 0.9f, -66.f - static_cast<float>(i / 20) * 6.f});
        car.addComponent<BoxCollider>()->setSize({1.8f, 0.8f, 4.2f});
        car.addComponent<Rigidbody>()->setMass(1000.f);
        auto* v = car.addComponent<VehicleController>();
        v->startEngine();
        auto* ai = car.addComponent<VehicleAIDriver>();
        ai->waypointsParent = Ref<GameObject>(&route);
        ai->loop = true;
    }
    // 20 walkers crossing the block.
    for (int i = 0; i < 20; ++i) {
        GameObject& w = GameObject::create("Walker" + std::to_string(i));
        w.transform().setPosition({-75.f + static_cast<float>(i) * 7.f, 0.f, -50.f});
        auto* a = w.addComponent<NavMeshAgent>();
        a->setDestination({75.f - static_cast<float>(i) * 7.f, 0.f, 50.f});
    }
}

void physicsFrame(benchmark::State& state, int vehicles) {
    Engine engine;
    buildCity(vehicles);
    for (int i = 0; i < 120; ++i) engine.tick(kFrame);  // settle, start driving
    for (auto _ : state) engine.tick(kFrame);
    state.counters["vehicles"] = vehicles;
}

void BM_PhysicsFrameVehicles(benchmark::State& state) { physicsFrame(state, static_cast<int>(state.range(0))); }

// The city block as a level has it: ten vehicles.
const auto* const city = benchmark::RegisterBenchmark("BM_PhysicsFrame/city", [](benchmark::State& s) {
                             physicsFrame(s, 10);
                         })->Unit(benchmark::kMicrosecond);
// How the cost grows with the traffic.
BENCHMARK(BM_PhysicsFrameVehicles)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// Cars left parked (kinematic, as a car is once its driver gets out) among the traffic: a car
// that stands still keeps its wheels' contacts, so each costs little more than its body.
void BM_PhysicsFrameParkedCars(benchmark::State& state) {
    Engine engine;
    buildCity(10);
    const int parked = static_cast<int>(state.range(0));
    for (int i = 0; i < parked; ++i) {
        GameObject& car = GameObject::create("Parked" + std::to_string(i));
        car.transform().setPosition({-100.f + static_cast<float>(i % 25) * 8.f, 0.9f, 80.f + static_cast<float>(i / 25) * 6.f});
        car.addComponent<BoxCollider>()->setSize({1.8f, 0.8f, 4.2f});
        car.addComponent<Rigidbody>()->setIsKinematic(true);
        car.addComponent<VehicleController>();
    }
    for (int i = 0; i < 120; ++i) engine.tick(kFrame);
    for (auto _ : state) engine.tick(kFrame);
    state.counters["parked"] = parked;
}
BENCHMARK(BM_PhysicsFrameParkedCars)->Arg(0)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// One frame of a few movers (four rolling balls, four kinematic walkers stepping along) among
// N still colliders (hedges, posts, the parts of buildings). The step's passes (bounds,
// kinematic poses, islands, poses in and out) visit only what moves, so the frame stays near
// flat in N (only the broadphase tree of still objects deepens); a visit to every collider at
// every step made it 12 -> 22 -> 170 us at 100 / 1600 / 6400.
void BM_StepAmongStillColliders(benchmark::State& state) {
    Engine engine;
    GameObject& ground = GameObject::create("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>()->setSize({400, 1, 400});
    const int n = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    for (int i = 0; i < n; ++i) {
        GameObject& b = GameObject::create("Still" + std::to_string(i));
        b.transform().setPosition({static_cast<float>(i % side) * 4.f - 150.f, 1.f, static_cast<float>(i / side) * 4.f - 150.f});
        b.addComponent<BoxCollider>()->setSize({2, 2, 2});
    }
    std::vector<Transform*> walkers;
    for (int i = 0; i < 4; ++i) {
        GameObject& ball = GameObject::create("Ball" + std::to_string(i));
        ball.transform().setPosition({static_cast<float>(i) * 4.f - 148.f, 0.5f, -152.f});
        ball.addComponent<SphereCollider>();
        ball.addComponent<Rigidbody>()->setVelocity({0, 0, 0.5f});
        GameObject& w = GameObject::create("Walker" + std::to_string(i));
        w.transform().setPosition({static_cast<float>(i) * 4.f - 146.f, 1.f, -152.f});
        w.addComponent<BoxCollider>()->setSize({0.5f, 2, 0.5f});
        w.addComponent<Rigidbody>()->setIsKinematic(true);
        walkers.push_back(&w.transform());
    }
    for (int i = 0; i < 30; ++i) engine.tick(kFrame);
    float z = 0.f;
    for (auto _ : state) {
        z += 0.025f;  // 1.5 m/s
        if (z > 4.f) z = 0.f;
        for (Transform* t : walkers) t->setPosition({t->position().x, 1.f, -152.f + z});
        engine.tick(kFrame);
    }
    state.counters["still"] = n;
    state.SetComplexityN(n);
}
BENCHMARK(BM_StepAmongStillColliders)
    ->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace
}  // namespace cf
