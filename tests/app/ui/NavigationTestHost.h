#pragma once
// A runtime whose build holds every scene of the navigation table (empty scenes, in table
// order), with a NavigationController started in a first scene "Boot", and helpers to run
// frames and watch scene loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/NavigationController.h"
#include "app/ui/SceneTable.h"
#include "engine/core/Runtime.h"

namespace testing_support {

class NavigationTestHost {
  public:
    static constexpr double kFrame = 1.0 / 60;

    explicit NavigationTestHost(bool startNavigation = true) {
        NavigationController::dicoScenes.clear();
        NavigationController::listPrevScenes.clear();
        rt.RegisterScene("Boot", nullptr);
        for (const SceneKey& e : kSceneTable)
            if (rt.SceneIndex(e.scene) < 0) rt.RegisterScene(std::string(e.scene), nullptr);
        rt.sceneLoaded.AddListener([this](engine::Scene& s) { loads.push_back(s.name()); });
        rt.LoadSceneImmediate("Boot");
        loads.clear();
        if (startNavigation) {
            navigation = &rt.CreateObject("NavigationController").AddComponent<NavigationController>();
            rt.Frame(kFrame);
        }
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(kFrame);
    }
    [[nodiscard]] const std::string& Active() { return rt.ActiveScene().name(); }

    engine::Runtime rt;
    NavigationController* navigation = nullptr;
    std::vector<std::string> loads;  // names of the scenes built, in order
};

}  // namespace testing_support
