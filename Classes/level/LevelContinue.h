// LevelContinue: what the failed dialog asks of the level it lies over, without knowing the level's layer.
#pragma once

namespace kelvo {

class LevelContinue {
public:
    // The failed level's continue: true when it goes on (an extra-moves item spent for five more moves); false
    // when none is held, and nothing changed.
    virtual bool continueLevel() = 0;

protected:
    ~LevelContinue() = default;
};

}  // namespace kelvo
