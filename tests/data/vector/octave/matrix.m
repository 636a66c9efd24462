% examples/matrix.ini and tests/data/vector/matrix_deaths.ini: N(1:3)' = r.*N -m.*N
r = [0.3 0.2 0.1]';
N0 = [10 5 2]';
names = element_names('N', 3, 1);
for death = {{'matrix', zeros(3, 1)}, {'matrix_deaths', [0.05 0.1 0.15]'}}
  m = death{1}{2};
  f = @(t, N) r.*N -m.*N;
  [T, Y] = skizza_fixed('rk4', f, 0, 20, 100, 0.01, N0);
  write_table(['../' death{1}{1} '_rk4.csv'], names, T, Y);
  [T, Y] = reference_ode45(f, 0, 20, 100, N0);
  write_table(['../' death{1}{1} '_ode45.csv'], names, T, Y);
end
