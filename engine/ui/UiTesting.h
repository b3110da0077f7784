#pragma once
// Test fixture for the widgets: an engine with the widget types registered, the core's log
// lines captured, and an assets folder of its own.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/platform/Paths.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiTypes.h"

namespace cf::testing {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets = std::filesystem::temp_directory_path() /
                 ("cf_ui_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(assets);
        Paths::setAssetsDir(assets);
        detail::setCoreLogSink([this](char level, std::string_view text) {
            (level == 'E' ? errors : infos).emplace_back(text);
        });
        registerCoreTypes();
        ui::registerTypes();
        Input::reset();
        Screen::reset();
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        engine.reset();
        detail::setCoreLogSink({});
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
    }

    // A tiny picture under assets/ (PPM: stb reads it, and it needs no encoder).
    void writePicture(const std::string& path, int width, int height) {
        const auto file = assets / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        out << std::string(static_cast<std::size_t>(width * height * 3), '\x7f');
    }

    GameObject& object(const std::string& path) {
        GameObject* go = GameObject::find(path);
        if (go == nullptr) throw std::runtime_error("no object " + path);
        return *go;
    }

    std::filesystem::path assets;
    std::vector<std::string> errors;
    std::vector<std::string> infos;
    std::unique_ptr<Engine> engine;
};

}  // namespace cf::testing
