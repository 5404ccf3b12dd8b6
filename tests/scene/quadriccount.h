// Every gluNewQuadric and gluDeleteQuadric of the scene passes through here
// (linked with --wrap), so tests can count live quadrics and make a creation fail.
#pragma once

struct QuadricCount {
    int made;      // successful creations
    int released;  // deletions of a quadric that was live
    int unknown;   // deletions of a pointer that was not live (double or stray release)
    int untracked; // creations beyond the tracking table: far more live than a setup makes
};

extern QuadricCount quadricCount;

int liveQuadrics();
// The creation that many calls from now (1: the next one) returns null; 0 disarms.
void failQuadricCreation(int callsFromNow);
