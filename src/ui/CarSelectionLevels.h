// CarSelectionLevels: the vehicle-selection screen with its level panel. Its carousel shows one
// of five turning display models; Next and Previous step through them (no wrap-around) and
// record the shown vehicle in levels.CarSelect, which the level scene's switcher reads. The
// vehicle buttons and Start open the level panel, back closes it; level n shows the loading
// panel for 5 s and loads scene n. On start it logs the showroom's number and hides the first
// "count" lock images; the back key loads the main menu by name.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class CarSelectionLevels : public eng::Component {
    CONVOY_COMPONENT(CarSelectionLevels)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;

    std::vector<ObjectRef> lockimages;  // entry i covers the button of level i + 2
    ObjectRef loading;                  // loading panel
    ObjectRef level_selection;          // the level panel
    std::vector<eng::Ref<eng::Transform>> cars;  // the five display models, in carousel order
    // Vehicle number recorded by the CarSelectScript showroom (1 ... 5; 0 at app start).
    static int CarSelect;

    void Next();
    void Previous();
    void Car1() { openLevels(); }
    void Car2() { openLevels(); }
    void Car3() { openLevels(); }
    void Car4() { openLevels(); }
    void Car5() { openLevels(); }
    void StartLevel() { openLevels(); }
    void back();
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
    // Level n: level panel off, loading panel on, the loading routine, the load of scene n and
    // an ad request.
    void chooseLevel(int n);

private:
    void onStart() override;
    void onFrame() override;
    void openLevels();
    eng::Routine loading_panel();

    int index = 0;
    int lastIndex = 0;
};
