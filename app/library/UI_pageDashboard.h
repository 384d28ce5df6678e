#pragma once
// The dashboard: a side menu that slides category pages in and out, the legal, support and
// feedback links, the profile button and the two e-mail sign-ups for news about tutorials and
// AR games.
#include <cstdint>
#include <string>
#include <vector>

#include "app/library/dashboardPage.h"
#include "app/ui/TweenUI.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

class UI_pageDashboard : public engine::Component {
  public:
    static constexpr const char* kInvalidEmailMessage = "Please enter a valid email address";
    static constexpr double kSaveEmailWaitSeconds = 3;

    // Scene settings.
    std::vector<dashboardPage> listPages;  // index = menu position
    engine::Ref<TweenUI> tweenui;          // the menu's selection marker
    engine::Ref<engine::Transform> posUp, posCenter, posDown;
    engine::Ref<engine::Toggle> isInterestedInARGames;
    engine::Ref<engine::InputField> inputEmailTutorials, inputEmailGames;
    engine::Ref<engine::SceneObject> emailTutorialsPlaceHolder, emailGamesPlaceHolder;

    // Run time: the page shown.
    int32_t currentPageId = 0;
    // The page shown last (kept across scene loads), and the page the next dashboard opens on
    // (-1: the first page).
    static inline int32_t lastPageShown = 0;
    static inline int32_t pageToReopen = -1;

    void Start() override;
    void OnDestroy() override;

    void Init();
    void ClickOnMenu(int i);
    void LoadScene(const std::string& scene);
    void LoadProfile();
    void LoadAboutClavora();
    void LoadTOS();
    void LoadPP();
    void LoadSupport();
    void LeaveFeedback();
    void BugReporting();
    void SaveIsInterestedInTutorials();
    void SaveIsInterestedInGames();
    engine::Task doWhenSaveUserEmail();

  private:
    void MoveMarkerTo(const engine::Ref<engine::Transform>& button);
    static void SendSideswitch(int i);
    static void OpenLink(const char* eventName, const std::string& url);
    static void SignUp(const engine::Ref<engine::InputField>& field, const char* eventName);
};
