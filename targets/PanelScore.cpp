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

engine::GameObject* ScorePopup::makeObject(const char* name, const glm::vec3& at)
{
    engine::GameObject* go = engine::GameObject::create(name);
    go->transform().setPosition(at);
    auto* t = go->addComponent<engine::TextMesh>();
    t->color = glm::vec4(1.0f);
    return go;
}

void ScorePopup::awake()
{
    _originPos = transform().position();
    _text = gameObject().getComponent<engine::TextMesh>();
}

void ScorePopup::setNum(int number, int size)
{
    if (!_text)
        _text = gameObject().getComponent<engine::TextMesh>();
    if (!_text)
        return;
    _text->setText("+" + std::to_string(number));
    _text->setFontSize(size);
    _text->characterSize = static_cast<float>(size) * _metresPerSize;
}

void ScorePopup::update()
{
    _duration += _realTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    const float t = _duration / _moveDuration;
    transform().setPosition(_originPos + _movePos * std::clamp(t, 0.0f, 1.0f));
    if (_text)
        _text->color = glm::vec4(1.0f, 1.0f, 1.0f, std::max(0.0f, 1.0f - t));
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
    go->addComponent<ChallengeScore>()->setNum(number, size);
    return go;
}
