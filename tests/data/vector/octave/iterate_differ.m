% A difference model as skizza's solver differ runs it: one step a time unit, a row each step.
function [T, Y] = iterate_differ(f, t0, steps, y0)
  T = t0 + (0:steps)';
  Y = zeros(steps + 1, numel(y0));
  y = y0(:);
  Y(1, :) = y';
  for k = 1:steps
    y = f(t0 + k - 1, y);
    Y(k + 1, :) = y';
  end
end
