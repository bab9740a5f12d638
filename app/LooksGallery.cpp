// A scene that shows every look side by side, for checking the pictures by eye:
// `lobtoss --screenshot looks.png --scene LooksGallery`.
#include "app/Looks.h"
#include "services/Def.h"
#include "engine/object/Objects.h"
#include "engine/object/SceneManager.h"
#include "engine/render/Render.h"

namespace app {
namespace {

using namespace engine;

// Sets the groups at growing depth and mostly different heights so they do not hide each other:
// balls at z 1.5, cans at 2.2, plates at 2.6, then the sprite and board just past 3.
void build()
{
    GameObject* camObj = GameObject::create("Main Camera");
    camObj->setTag("MainCamera");
    camObj->transform().setPosition({0.0f, 1.6f, -2.6f});
    camObj->transform().lookAt({0.0f, 1.1f, 4.0f});
    camObj->addComponent<Camera>()->setFieldOfView(50.0f);
    GameObject* sun = GameObject::create("Sun");
    sun->transform().setEulerAngles({50.0f, -30.0f, 0.0f});
    sun->addComponent<Light>();

    // Comes after the camera, because the backdrop passes its sky colour only to a main camera
    // that already exists.
    Looks::buildBackdrop(Looks::Backdrop::CIRCUS);
    Looks::buildGround(Looks::Ground::PLATE);

    // Every ball design, seven to a row.
    auto ball = Mesh::sphere(0.11f);
    for (int i = 0; i < Def::BALL_PRODUCT_COUNT; ++i) {
        GameObject* o = GameObject::create("Ball");
        // The remainder gives the column and the quotient the row: ball 9 is in column 2 of row 1,
        // at x -0.3 and y 0.98.
        o->transform().setPosition({-0.9f + 0.3f * static_cast<float>(i % 7), 0.7f + 0.28f * static_cast<float>(i / 7), 1.5f});
        // Each ball is turned 30 degrees further than the last, so different sides of the patterns
        // show.
        o->transform().setEulerAngles({20.0f, 30.0f * static_cast<float>(i), 0.0f});
        o->addComponent<MeshRenderer>()->set(ball, Looks::ball(i));
    }
    // The four can looks, on the floor.
    auto can = Mesh::can(0.12f, 0.3f);
    const Looks::CanLook looks[] = {Looks::CanLook::NORMAL, Looks::CanLook::WOOD, Looks::CanLook::IRON,
                                    Looks::CanLook::WARNING};
    for (int i = 0; i < 6; ++i) {
        GameObject* o = GameObject::create("Can");
        o->transform().setPosition({-0.9f + 0.36f * static_cast<float>(i), 0.15f, 2.2f});
        // Six cans share four looks: cans 3, 4 and 5 are all held at WARNING. The variant matters
        // only to the normal can, so just the first label colour appears.
        o->addComponent<MeshRenderer>()->set(can, Looks::can(looks[std::min(i, 3)], i));
    }
    // Numbered plates standing up, facing the camera.
    auto plate = Mesh::plate(0.22f, 0.04f);
    for (int i = 0; i < 4; ++i) {
        GameObject* o = GameObject::create("Plate");
        o->transform().setPosition({-0.75f + 0.5f * static_cast<float>(i), 1.45f, 2.6f});
        o->transform().setEulerAngles({-90.0f, 0.0f, 0.0f});
        o->addComponent<MeshRenderer>()->set(plate, Looks::plate());
        GameObject* label = GameObject::create("Number", &o->transform());
        // The number is a child of the plate, so this offset runs along the plate's own axis and
        // lifts it off the face.
        label->transform().setLocalPosition({0.0f, 0.03f, 0.0f});
        // Cancels the plate's -90 degrees about the same axis, leaving the number upright in the
        // world.
        label->transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
        auto* text = label->addComponent<TextMesh>();
        text->setText(std::to_string((i + 1) * 5));
        text->characterSize = 0.16f;
        text->color = {0.15f, 0.25f, 0.65f, 1.0f};
    }
    // A board and a sprite.
    GameObject* board = GameObject::create("Board");
    board->transform().setPosition({0.0f, 2.1f, 3.2f});
    board->addComponent<MeshRenderer>()->set(Mesh::board(1.6f, 0.35f, 0.05f), Looks::board({0.95f, 0.8f, 0.2f, 1.0f}));
    GameObject* star = GameObject::create("Sprite");
    // Sits 0.1 nearer the camera than the board, which is 0.05 thick, so the board does not cover
    // it.
    star->transform().setPosition({0.0f, 2.1f, 3.1f});
    auto* sr = star->addComponent<SpriteRenderer>();
    sr->texture = ParticleSystem::softDot();
    sr->color = {1.0f, 1.0f, 1.0f, 0.9f};
    sr->size = {0.3f, 0.3f};
}

// Constructing this static object registers the scene at program start, so it can be loaded by
// name without any other code calling build.
const SceneRegistration registration("LooksGallery", build);

} // namespace
} // namespace app
