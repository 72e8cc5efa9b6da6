// levels: a level-selection screen with a vehicle choice; level n is scene n. Its vehicle
// panel holds the strip CarChanger, moved a fifth at a time by NextCar and PreviousCar and
// kept within its ends, and the buttons Car1 ... Car5, which record the vehicle in CarSelect
// (read by the level scene's switcher) and open the level panel. A level button shows the
// loading panel for 5 s and loads the level's scene. On start the strip goes to its left end,
// "count" is logged and the first "count" lock images are hidden.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/gui/ScrollRect.h"

class levels : public eng::Component {
    CONVOY_COMPONENT(levels)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;

    std::vector<ObjectRef> lockimages;  // entry i covers the button of level i + 2
    ObjectRef loading;                  // loading panel
    ObjectRef level_selection;          // the panel with the level buttons
    eng::Ref<eng::ScrollRect> CarChanger;  // the vehicle strip
    ObjectRef CarSelection;             // the vehicle-choice panel
    // Chosen vehicle, 1 ... 5 (0 until one is chosen in this run).
    static int CarSelect;

    void level1() { chooseLevel(1); }
    void level2() { chooseLevel(2); }
    void level3() { chooseLevel(3); }
    void level4() { chooseLevel(4); }
    void level5() { chooseLevel(5); }
    void level6() { chooseLevel(6); }
    void level7() { chooseLevel(7); }
    void level8() { chooseLevel(8); }
    void level9() { chooseLevel(9); }
    void level10() { chooseLevel(10); }
    void level11() { chooseLevel(11); }
    void level12() { chooseLevel(12); }
    void Car1() { chooseCar(1); }
    void Car2() { chooseCar(2); }
    void Car3() { chooseCar(3); }
    void Car4() { chooseCar(4); }
    void Car5() { chooseCar(5); }
    void NextCar() { moveStrip(+0.2f); }
    void PreviousCar() { moveStrip(-0.2f); }

    // Level n: level panel off, loading panel on, the loading routine, the load of scene n,
    // click and an ad request.
    void chooseLevel(int n);
    // Vehicle k: recorded, vehicle panel off, level panel on and an ad request (vehicles 1
    // and 2 ask for the ad before opening the panel, the others after).
    void chooseCar(int k);

private:
    void onStart() override;
    void moveStrip(float delta);
    void setStrip(float value);
    eng::Routine loading_panel();
};
