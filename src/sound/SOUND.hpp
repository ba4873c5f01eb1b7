#pragma once
// The registry through which the game plays music and effects by resource name: one entry per
// name in each group, so playing a name again reuses its entry. Music and effects pause as two
// groups; music asked for while music is paused waits and plays when music resumes.

#include <memory>
#include <string>
#include <vector>

#include "runtime/CurrentInstance.hpp"
#include "sound/SOUND_ID.hpp"

class SOUND {
  public:
    SOUND();   // records itself as SOUND::_root
    ~SOUND();  // stops everything it plays
    SOUND(const SOUND&) = delete;
    SOUND& operator=(const SOUND&) = delete;

    static SOUND* _root;

    double musicVolume = 1;
    double soundVolume = 1;
    bool pauseMusic = false;
    bool pauseSound = false;

    void PlayMusic(const std::string& name, double start = 0, int loops = 9999);
    void StopMusic(const std::string& name);
    void stopAllMusic();
    void pauseAllMusic(bool pause = true);

    void PlaySound(const std::string& name, double start = 0, int loops = 0);
    void StopSound(const std::string& name);
    void stopAllSound();
    void pauseAllSound(bool pause = true);

    const std::vector<std::shared_ptr<SOUND_ID>>& musicList() const { return music_; }
    const std::vector<std::shared_ptr<SOUND_ID>>& effectList() const { return effects_; }
    // The music asked for while music was paused; "" when none.
    const std::string& waitingMusic() const { return waiting_; }

  private:
    using List = std::vector<std::shared_ptr<SOUND_ID>>;
    static void playIn(List& list, const std::string& name, double volume, double start, int loops);
    static void stopIn(List& list, const std::string& name);
    static void stopAll(List& list);
    List music_;
    List effects_;
    std::string waiting_;
    rt::CurrentInstance<SOUND> currentInstance_{_root, this};
};
