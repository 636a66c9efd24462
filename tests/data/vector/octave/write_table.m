% Writes a reference table as skizza writes its results: t and the names, then a row per output
% time with every number at full precision (%.17g). A name holding a comma is quoted.
function write_table(file, names, T, Y)
  fid = fopen(file, 'w');
  fprintf(fid, 't');
  for i = 1:numel(names)
    if any(names{i} == ',')
      fprintf(fid, ',"%s"', names{i});
    else
      fprintf(fid, ',%s', names{i});
    end
  end
  fprintf(fid, '\n');
  for k = 1:numel(T)
    fprintf(fid, '%.17g', T(k));
    fprintf(fid, ',%.17g', Y(k, :));
    fprintf(fid, '\n');
  end
  fclose(fid);
end
