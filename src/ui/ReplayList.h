// ReplayList: a game's "Replays" window, opened from its level selection: the level runs kept
// as replays (state::storedReplays: the running program's folder for this build), one row a
// level, with its number, the run's time and the day it was kept. Each row's Watch shows the
// replay as a complete window's "Watch replay" does (state::requestWatchReplay); its Delete asks
// first ("Delete the replay of level 3?"), then deletes the file, and the list is read again.
// A file that cannot be played (damaged, of another format, its level changed since) is listed
// with the reason, without Watch, and can be deleted. With none kept the window says so.
//
// The window's objects, under the component's own object (names fixed by the scene piece
// tools/scenelib.py replays_window):
//   Box/Empty                       the line shown when no replay is kept
//   Box/Row1 ... Box/RowN           a row: Text "Line", Buttons "Watch" and "Delete"
//   Box/Previous, Box/Next          pages of N rows (shown with more than one page), Box/Page
//   Confirm                         the question (Confirm/Box/Question), Yes and No
#pragma once

#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "state/StoredReplays.h"

class ReplayList : public eng::Component {
    CONVOY_COMPONENT(ReplayList)
public:
    const eng::AudioClip* ButtonClick = nullptr;
    // What a row calls its level ("Level", "Stage", "Track").
    std::string levelWord = "Level";

    // Shows the window with the kept replays read afresh, on the first page.
    void Open();
    void Close();
    // Row r (1 is the first shown) is watched, or its delete asked about.
    void Watch(int row);
    void Delete(int row);
    // The question's answers.
    void ConfirmDelete();
    void CancelDelete();
    void NextPage();
    void PreviousPage();

    const std::vector<state::StoredReplay>& entries() const { return entries_; }

private:
    void read();
    void refresh();
    int rows() const;
    const state::StoredReplay* atRow(int row) const;
    void setText(const std::string& path, const std::string& text);
    void show(const std::string& path, bool shown);

    std::vector<state::StoredReplay> entries_;
    int page_ = 0;
    int asked_ = -1;  // the entry whose delete is asked about
};
