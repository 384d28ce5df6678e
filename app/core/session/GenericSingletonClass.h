#pragma once
// Single-instance base for long-lived components: the first one to wake registers itself
// (and by default survives scene loads); later ones are simply not registered.
#include "engine/core/Runtime.h"

template <class T>
class GenericSingletonClass : public engine::Component {
public:
    bool surviveSceneLoads = true;

    // The registered instance; when none is registered (or it is gone), the first T found
    // among the loaded scenes becomes the instance. Null when there is none.
    static T* Instance() {
        if (!instance) {
            if (auto* rt = engine::Runtime::CurrentOrNull()) instance = rt->FindObjectOfType<T>();
        }
        return instance.Get();
    }

    static inline engine::Ref<T> instance;

    void Awake() override {
        if (instance) return;
        instance = static_cast<T*>(this);
        if (surviveSceneLoads) engine::Runtime::Current().DontDestroyOnLoad(gameObject());
    }
};
