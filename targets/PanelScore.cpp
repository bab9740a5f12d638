/*
 * Builds score pop-ups as a white text with a dark child text behind it, then lifts and fades the
 * two together until the pop-up destroys its own object. The spawn functions place the object
 * first and add the component after, because awake() takes the start position and looks up both
 * texts from what is already there. setNum() then fills in number and size.
 */
#include "targets/PanelScore.h"

#include <algorithm>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/TextMesh.h"
#include "engine/time/Time.h"

namespace {
// Pop-ups stand just in front of what scored, so the board does not hide them.
constexpr glm::vec3 IN_FRONT{0.0f, 0.0f, -0.2f};
} // namespace

ScorePopup::ScorePopup(float moveDuration, glm::vec3 movePos, bool realTime, float metresPerSize)
    : _moveDuration(moveDuration), _movePos(movePos), _realTime(realTime), _metresPerSize(metresPerSize)
{
}

namespace {
constexpr glm::vec4 SHADOW{0.06f, 0.09f, 0.18f, 1.0f};
constexpr float SHADOW_SHIFT = 0.06f; // of the text height
constexpr const char* SHADOW_NAME = "Shadow";
} // namespace

engine::GameObject* ScorePopup::makeObject(const char* name, const glm::vec3& at)
{
    engine::GameObject* go = engine::GameObject::create(name);
    go->transform().setPosition(at);
    go->addComponent<engine::TextMesh>()->color = glm::vec4(1.0f);
    engine::GameObject* shadow = engine::GameObject::create(SHADOW_NAME, &go->transform());
    shadow->addComponent<engine::TextMesh>()->color = SHADOW;
    return go;
}

void ScorePopup::awake()
{
    // update() measures the rise from this point, so moving the object later has no lasting
    // effect: the next frame sets it from here again.
    _originPos = transform().position();
    findTexts();
}

void ScorePopup::findTexts()
{
    _text = gameObject().getComponent<engine::TextMesh>();
    for (engine::Transform* child : transform().children()) {
        // The shadow is known by its name alone, the one makeObject() gave it.
        if (child->gameObject().name() == SHADOW_NAME)
            _shadow = child->gameObject().getComponent<engine::TextMesh>();
    }
}

void ScorePopup::setNum(int number, int size)
{
    if (!_text)
        findTexts(); // built by a template: not awake yet
    // For a PanelScore of size 64 this is 64 * 0.55 / 64 = 0.55.
    const float height = static_cast<float>(size) * _metresPerSize;
    for (engine::TextMesh* t : {_text.get(), _shadow.get()}) {
        if (!t)
            continue;
        t->setText("+" + std::to_string(number));
        t->setFontSize(size);
        t->characterSize = height;
    }
    // Right, down and back. At height 0.55 the shadow sits 0.033 across and down, and 0.0066
    // behind.
    if (_shadow)
        _shadow->transform().setLocalPosition(glm::vec3(1.0f, -1.0f, 0.2f) * height * SHADOW_SHIFT);
}

void ScorePopup::update()
{
    _duration += _realTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    // May pass 1 on the last frame, so both uses below are limited. A PanelScore after 0.3 s has t
    // = 0.5: half a metre up and half faded.
    const float t = _duration / _moveDuration;
    transform().setPosition(_originPos + _movePos * std::clamp(t, 0.0f, 1.0f));
    const float alpha = std::max(0.0f, 1.0f - t);
    if (_text)
        _text->color = glm::vec4(1.0f, 1.0f, 1.0f, alpha);
    if (_shadow)
        _shadow->color = glm::vec4(glm::vec3(SHADOW), alpha);
    if (t >= 1.0f)
        engine::destroy(&gameObject());
}

PanelScore* PanelScore::spawn(const glm::vec3& worldPos, int number, int size)
{
    engine::GameObject* go = makeObject("PanelScore", worldPos + IN_FRONT);
    auto* p = go->addComponent<PanelScore>();
    p->setNum(number, size);
    return p;
}

ChallengeScore* ChallengeScore::spawn(const glm::vec3& worldPos, int number, int size)
{
    engine::GameObject* go = makeObject("ChallengeScore", worldPos + IN_FRONT);
    auto* p = go->addComponent<ChallengeScore>();
    p->setNum(number, size);
    return p;
}

engine::GameObject* ChallengeScore::build(int number, int size)
{
    engine::GameObject* go = makeObject("ChallengeScore", glm::vec3(0.0f));
    // The template gets its text and size here and stays at the origin, without the shift to the
    // front that spawn() adds.
    go->addComponent<ChallengeScore>()->setNum(number, size);
    return go;
}
