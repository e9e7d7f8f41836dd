// Every leaderboard test runs in a fresh folder of its own, since the table
// file name is relative, and starts from the game-over flags of a new game.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/leaderboard/game_over.h"
#include "tests/support/scratch.h"

const std::string PLACEHOLDER(NICK_LENGTH, '_');

struct Row {
    int score;
    std::string name;
    bool operator==(const Row&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << '(' << r.score << ", \"" << r.name << "\")";
}

// The first rows as given, the rest empty rows.
inline std::vector<Row> padded(std::vector<Row> rows) {
    while (rows.size() < TOP_ROWS) rows.push_back({0, " "});
    return rows;
}

// The bytes a saved table has on disk.
inline std::string fileText(const std::vector<Row>& rows) {
    std::string text;
    for (const Row& r : rows) text += std::to_string(r.score) + " " + r.name + "\n";
    return text;
}

inline std::vector<Row> newTable() {
    std::vector<Row> rows;
    for (int i = 0; i < TOP_ROWS; ++i) rows.push_back({punteggi2[i], n2[i]});
    return rows;
}

inline std::vector<Row> oldTable() {
    std::vector<Row> rows;
    for (int i = 0; i < TOP_ROWS; ++i) rows.push_back({punteggi[i], n[i]});
    return rows;
}

inline void setNewTable(const std::vector<Row>& rows) {
    for (int i = 0; i < TOP_ROWS; ++i) {
        punteggi2[i] = rows[i].score;
        n2[i] = rows[i].name;
    }
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

// Files beside the table whose names start with its name: what a save left
// behind. Empty after every save, good or refused. (The lock file the saves
// take turns on stays by design.)
inline std::vector<std::string> leftBehind(const std::string& folder = ".") {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name != "classifica.txt" && name != "classifica.txt.lock" && name.rfind("classifica.txt", 0) == 0)
            names.push_back(name);
    }
    return names;
}

// A fresh game over over empty tables.
inline void resetGameOver() { newGameOver(); }

class InTempDir : public testsupport::InScratchFolder {
protected:
    void SetUp() override {
        InScratchFolder::SetUp();
        resetGameOver();
    }
};
