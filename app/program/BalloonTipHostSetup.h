// Fills BalloonTipHost at start-up.
#pragma once
void InstallBalloonTipHost(void);
